// Says one press through the system's voice and waits for it to be spoken: the real voice of
// 朗读结果, for check_speech.sh. Exits 77 when the machine has no Mandarin voice.
#include "speaker.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::unique_ptr<tavrin::Speaker> speaker = tavrin::MakeSystemSpeaker();
    if (const QString missing = speaker->missing(); !missing.isEmpty()) {
        QTextStream(stdout) << missing << '\n';
        return 77;
    }
    speaker->say(QStringLiteral("3 号，张三"));
    QTimer::singleShot(3000, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
