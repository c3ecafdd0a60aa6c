#pragma once
// Global options: start-up, on-screen buttons, mouse control, the five draw screen keys and
// the automatic winners file.

#include <array>
#include <string>

#include "model/Archive.h"
#include "model/WinTypes.h"
#include "platform/CommandIds.h"

namespace tavo {

// Draw screen commands the accelerator entries trigger, in entry order.
constexpr std::uint16_t kCmdDraw = ID_DRAW;
constexpr std::uint16_t kCmdRestart = ID_RESTART;
constexpr std::uint16_t kCmdSettings = ID_SETTINGS;
constexpr std::uint16_t kCmdViewWinners = ID_SHOW_WINNERS;
constexpr std::uint16_t kCmdQuit = ID_QUIT;

class OtherOption {
public:
    static constexpr ClassId kClass = ClassId::OtherOption;
    static constexpr int kAccelCount = 5;

    int startStop = 0;
    std::array<ACCEL, kAccelCount> accel{{
        {FVIRTKEY, 0x20, kCmdDraw},                    // Space
        {FVIRTKEY, 0x0D, kCmdRestart},                 // Return
        {FVIRTKEY | FCONTROL, 0x53, kCmdSettings},     // Ctrl+S
        {FVIRTKEY | FCONTROL, 0x56, kCmdViewWinners},  // Ctrl+V
        {FVIRTKEY | FCONTROL, 0x51, kCmdQuit},         // Ctrl+Q
    }};
    int autoOutput = 0;
    std::string outputFile = "WinningNumbers.txt";      // path rule
    std::string autoOutputFile = "WinningNumbers.txt";  // path rule
    int mouseControl = 1;
    int mouseMode = 2;  // 0 draw only, 1 restart only, 2 both
    int showButtons = 1;
    int reserved1 = 1;
    int reserved2 = 0;
    char startChar = '0';

    void serialize(Archive& ar);
    friend bool operator==(const OtherOption&, const OtherOption&) = default;
};

}  // namespace tavo
