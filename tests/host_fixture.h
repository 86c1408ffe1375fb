// A running simulated host, with the library's run frame pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/request.h"
#include "host/run_frame.h"
#include "simhost/host.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { Start(simhost::Setup{}); }

    void TearDown() override {
        kovren::host::FreeAllTrackedHostMemory();
        host().Stop();
    }

    // A fresh host; the run frame's window and tolerance record follow it.
    void Start(const simhost::Setup& setup) {
        host().Start(setup);
        kovren::host::SetHostWindow(host().Window());
        kovren::host::RequestToleranceRecord();
        host().ClearLog();
    }

    static simhost::Host& host() { return simhost::Host::Get(); }
    static std::vector<UINT> messages() { return host().LoggedMessages(); }
};
