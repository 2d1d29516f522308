// The voice on Linux: Qt TextToSpeech over speech-dispatcher, with espeak-ng's Mandarin voice.
#include "speaker.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

namespace tavrin {

namespace {

// Chooses a Mandarin voice: one of a Chinese locale, or, since speech-dispatcher names espeak-ng's
// Mandarin "cmn", which QLocale does not know, one named so among the voices of no known locale.
bool ChooseMandarin(QTextToSpeech& speech) {
    for (const QLocale& locale : speech.availableLocales()) {
        const bool chinese = locale.language() == QLocale::Chinese;
        if (!chinese && locale.language() != QLocale::C)
            continue;
        speech.setLocale(locale);
        for (const QVoice& voice : speech.availableVoices()) {
            if (voice.name().contains(u"Mandarin") ||
                (chinese && !voice.name().contains(u"Cantonese"))) {
                speech.setVoice(voice);
                return true;
            }
        }
    }
    return false;
}

class SpeechDispatcherSpeaker final : public Speaker {
public:
    SpeechDispatcherSpeaker() {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty())
            return;
        speech_ = std::make_unique<QTextToSpeech>(engines.contains(QStringLiteral("speechd"))
                                                      ? QStringLiteral("speechd")
                                                      : engines.first());
        if (speech_->state() == QTextToSpeech::Error)
            return;
        chinese_ = ChooseMandarin(*speech_);
    }

    QString missing() const override {
        if (!speech_ || speech_->state() == QTextToSpeech::Error)
            return QStringLiteral(
                "这台电脑没有可用的语音：请安装 speech-dispatcher 和 espeak-ng。");
        if (!chinese_)
            return QStringLiteral("这台电脑没有中文语音：请安装 espeak-ng。");
        return {};
    }

    void say(const QString& text) override {
        if (!missing().isEmpty())
            return;
        speech_->stop();
        speech_->say(text);
    }

private:
    std::unique_ptr<QTextToSpeech> speech_;
    bool chinese_ = false;
};

} // namespace

std::unique_ptr<Speaker> MakeSystemSpeaker() {
    return std::make_unique<SpeechDispatcherSpeaker>();
}

} // namespace tavrin
