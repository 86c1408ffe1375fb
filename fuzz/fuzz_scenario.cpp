// Scenario text is outside input: any bytes must parse or be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "simhost/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    simhost::Scenario scenario;
    simhost::ParseError error;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!simhost::ParseScenario(text, scenario, error) && error.message.empty()) __builtin_trap();
    return 0;
}
