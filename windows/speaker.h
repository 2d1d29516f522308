// The voice 朗读结果 speaks with, behind one small interface: on Linux Qt TextToSpeech over
// speech-dispatcher, on Windows the system's voices through SAPI.
#pragma once

#include <QString>

#include <memory>

namespace tavrin {

class Speaker {
public:
    Speaker() = default;
    virtual ~Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Empty when a Mandarin voice can speak; otherwise what the user is told instead, with what
    // would give the machine one.
    virtual QString missing() const = 0;
    // Starts saying `text`, cutting off what was still being said; returns at once.
    virtual void say(const QString& text) = 0;
};

// The system's voice, a Mandarin one where there is one.
std::unique_ptr<Speaker> MakeSystemSpeaker();

} // namespace tavrin
