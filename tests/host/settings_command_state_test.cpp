/*
 * Checks conversions between the user's system and the world, then host modes, units, raw requests
 * and window moves. Tests place scales, angles and modes in the shared host state, call a function
 * and inspect both its result and the message it logged. Points, directions, lengths and records
 * are converted in place, so a value turned one way is the input for the way back. Where a call
 * must be refused before it reaches the host, the log has to stay empty.
 */
#include "host/command_state.h"

#include <cmath>
#include <cstring>

#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
using simhost::HostDrawingState;

class SettingsCommandStateTest : public HostTest {
protected:
    HostDrawingState& state() { return HostDrawingState::Get(); }
};

TEST_F(SettingsCommandStateTest, PointConversionCarriesTheLayerGroup) {
    state().SetGroupScale(66, 2.0);  // the current group 0 keeps scale 1
    Point2D p{3.0, -4.0};
    // Code 1071 divided by 16 gives group 66, whose scale 2 turns (3, -4) into (6, -8). The call
    // itself adds the bit 0x8000 to wParam for the way to the world.
    EXPECT_EQ(ConvertPointToWorld(0x0002, 1071, &p), 1);
    EXPECT_EQ(+host().Log().back().message, 2195u);
    EXPECT_EQ(+host().Log().back().wParam, 0x8002u);
    EXPECT_DOUBLE_EQ(+p.x, 6.0);
    EXPECT_DOUBLE_EQ(+p.y, -8.0);
    // The caller's 0x8000 is cleared again, so the direction follows from the function called and
    // not from the flags passed in.
    EXPECT_EQ(ConvertPointToUser(0x8002, 1071, &p), 1);
    EXPECT_EQ(+host().Log().back().wParam, 0x0002u);
    EXPECT_DOUBLE_EQ(+p.x, 3.0);

    // An invalid code with group scales is refused before asking the host.
    host().ClearLog();
    // 1072 / 16 is 67, whereas 1071 still fell into group 66 and was accepted.
    EXPECT_EQ(ConvertPointToWorld(0x0002, 1072, &p), 0);
    EXPECT_TRUE(messages().empty());
    // A refusing host leaves the point.
    host().FailRequest(2195, 1);
    EXPECT_EQ(ConvertPointToWorld(0x0001, 5, &p), 0);
    EXPECT_DOUBLE_EQ(+p.x, 3.0);
    EXPECT_DOUBLE_EQ(+p.y, -4.0);
}

TEST_F(SettingsCommandStateTest, UserSystemTurnsPointsDirectionsAndAngles) {
    state().ucsAngle = -M_PI / 2;  // the host turns directions by -90 degrees
    state().ucsOrigin = {10.0, 0.0};
    EXPECT_NEAR(ConvertAngleToWorld(M_PI / 2), 0.0, 1e-12);
    EXPECT_NEAR(ConvertAngleToUser(0.0), M_PI / 2, 1e-12);
    Point2D d{0.0, 1.0};
    // A direction is turned but not moved: (0, 1) becomes (1, 0). The same pair as a point, below,
    // also gets the origin added and ends at (11, 0).
    EXPECT_EQ(ConvertDirectionToWorld(&d), 1);
    EXPECT_NEAR(+d.x, 1.0, 1e-12);
    EXPECT_NEAR(+d.y, 0.0, 1e-12);
    EXPECT_EQ(+host().Log().back().wParam, 0x8001u);

    Point2D p{0.0, 1.0};
    ConvertPointToWorld(0x0001, 0, &p);
    EXPECT_NEAR(+p.x, 11.0, 1e-12);
    EXPECT_NEAR(+p.y, 0.0, 1e-12);

    // A whole line record goes to the world and back.
    LineRecord line{};
    // The type has to be set before converting, since a record of unknown type is refused, as the
    // end of this test shows.
    line.header.type = kLine;
    line.start.point = {0.0, 1.0};
    line.end.point = {2.0, 0.0};
    // The end point (2, 0) turns to (0, -2) and moves by the origin to (10, -2).
    ASSERT_EQ(ConvertRecordToWorld(0x0001, reinterpret_cast<ElementRecord*>(&line)), 1);
    EXPECT_NEAR(+line.start.point.x, 11.0, 1e-12);
    EXPECT_NEAR(+line.end.point.y, -2.0, 1e-12);
    ASSERT_EQ(ConvertRecordToUser(0x0001, reinterpret_cast<ElementRecord*>(&line)), 1);
    EXPECT_NEAR(+line.end.point.x, 2.0, 1e-12);
    EXPECT_NEAR(+line.end.point.y, 0.0, 1e-12);

    // A record of no storable type is not converted.
    ElementBuffer odd{};
    odd.common.header.type = 99;
    host().ClearLog();
    EXPECT_EQ(ConvertRecordToWorld(0x0001, &odd.common), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SettingsCommandStateTest, LengthConversionUsesTheCodesGroup) {
    // The code 0x0123 shifted right by four bits gives group 0x12, so the length 2 becomes 6 and
    // then 2 again.
    state().SetGroupScale(0x12, 3.0);
    double length = 2.0;
    EXPECT_EQ(ConvertLengthToReal(0x0123, &length), 1);
    EXPECT_EQ(+host().Log().back().wParam, 0x8002u);
    EXPECT_DOUBLE_EQ(length, 6.0);
    EXPECT_EQ(ConvertLengthToDrawing(0x0123, &length), 1);
    EXPECT_EQ(+host().Log().back().wParam, 0x0002u);
    EXPECT_DOUBLE_EQ(length, 2.0);
    // The host knows no group beyond its table and leaves the length.
    EXPECT_EQ(ConvertLengthToReal(0x0430, &length), 0);
    EXPECT_DOUBLE_EQ(length, 2.0);
}

TEST_F(SettingsCommandStateTest, ModesFlagsAndUnits) {
    state().language = 1033;
    state().lengthUnit = 4;
    state().angleUnit = 1;
    state().decimalPlaces = 3;
    EXPECT_EQ(SetHostMode(3), 0);
    // The answer is the mode that was set before, here the 3 from the previous call.
    EXPECT_EQ(SetHostMode(0), 3);
    EXPECT_EQ(SetHostCommandFlag(11, 0), 0);
    // The answer is 0 although the flag is 1 afterwards, so 0 does not mean that the call failed.
    EXPECT_EQ(SetHostCommandFlag(11, 1), 0);
    EXPECT_EQ(+state().commandFlags[11], 1);
    EXPECT_EQ(GetHostLanguage(), 1033);
    EXPECT_EQ(+host().Log().back().lParam, 1);
    EXPECT_EQ(GetTextSizeMode(), 1);
    SetTextSizeMode(2);
    EXPECT_EQ(GetTextSizeMode(), 2);
    EXPECT_EQ(GetHostLengthUnit(), 4);
    EXPECT_EQ(GetHostAngleUnit(), 1);
    EXPECT_EQ(GetHostDecimalPlaces(), 3);
    state().conversionFlags = 3;
    EXPECT_EQ(GetConversionFlags(), 3);
    // The flags value 3 consists of bits 1 and 2, so the test for 2 succeeds and the one for 4
    // fails.
    EXPECT_TRUE(ConversionActive(2));
    EXPECT_FALSE(ConversionActive(4));
}

TEST_F(SettingsCommandStateTest, PassThroughRequestsKeepTheirShapes) {
    // These combinations of number and arguments are turned down before a message is sent.
    EXPECT_EQ(SendStateRequest(1778, 2, 1), 0);
    EXPECT_EQ(SendStateRequest(1782, 0), 0);
    EXPECT_EQ(SendStateRequest(2011, 1, 0), 0);
    EXPECT_EQ(SendStateRequest(1999), 0);
    EXPECT_TRUE(messages().empty());

    SendStateRequest(1778, 1, 0x12345);
    SendStateRequest(1763, 0, 77);
    SendStateRequest(1910, 5, 6);
    const auto& log = host().Log();
    ASSERT_EQ(log.size(), 3u);
    // Request 1778 cuts its second value to the low 16 bits, 1763 sends 0 in place of 77, and 1910
    // sends 0 in place of its first value but keeps the 6.
    EXPECT_EQ(+log[0].lParam, 0x2345);
    EXPECT_EQ(+log[1].lParam, 0);
    EXPECT_EQ(+log[2].wParam, 0u);
    EXPECT_EQ(+log[2].lParam, 6);
}

TEST_F(SettingsCommandStateTest, MovingAWindowKeepsItsSize) {
    HWND view = host().View();
    RECT before{};
    GetWindowRect(view, &before);
    EXPECT_TRUE(MoveHostWindow(view, 30, 40));
    RECT after{};
    GetWindowRect(view, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // The arguments come out as the shift of the corner, while width and height stay equal to
    // those measured before the move.
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 40);
    EXPECT_FALSE(MoveHostWindow(nullptr, 1, 1));
}

}  // namespace
