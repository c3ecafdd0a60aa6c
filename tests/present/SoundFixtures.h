#pragma once
// Sound files for the tests: WAV from the synthesizer, MP3 through the lame encoder when it
// is installed, and a tiny MIDI file written byte by byte.

#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <string>

#include "Synth.h"

namespace tavo::test {

inline bool WriteMp3(const std::string& wavPath, const std::string& mp3Path) {
    const QString lame = QStandardPaths::findExecutable("lame");
    if (lame.isEmpty()) {
        return false;
    }
    QProcess p;
    p.start(lame, {"--quiet", "-b", "192", QString::fromStdString(wavPath),
                   QString::fromStdString(mp3Path)});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A format-0 MIDI file: a piano plays the given notes legato, each lasting beatMs.
inline void WriteMidi(const std::string& path, std::initializer_list<int> notes, int beatMs) {
    std::string track;
    auto varlen = [&](unsigned v) {
        std::string bytes(1, static_cast<char>(v & 0x7F));
        while (v >>= 7) {
            bytes.insert(bytes.begin(), static_cast<char>((v & 0x7F) | 0x80));
        }
        track += bytes;
    };
    const unsigned tempo = 500000;  // microseconds per quarter note, 480 ticks per quarter
    const unsigned ticks = static_cast<unsigned>(beatMs * 480 / 500);
    track += std::string("\x00\xFF\x51\x03", 4);
    track += static_cast<char>(tempo >> 16);
    track += static_cast<char>((tempo >> 8) & 0xFF);
    track += static_cast<char>(tempo & 0xFF);
    track += std::string("\x00\xC0\x00", 3);  // program 0, piano
    for (int note : notes) {
        track += '\0';
        track += std::string("\x90", 1) + static_cast<char>(note) + static_cast<char>(100);
        varlen(ticks);
        track += std::string("\x80", 1) + static_cast<char>(note) + static_cast<char>(0);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::ofstream out(path, std::ios::binary);
    out.write("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    const auto size = static_cast<unsigned>(track.size());
    out.write("MTrk", 4);
    for (int shift : {24, 16, 8, 0}) {
        out.put(static_cast<char>((size >> shift) & 0xFF));
    }
    out.write(track.data(), static_cast<std::streamsize>(track.size()));
}

}  // namespace tavo::test
