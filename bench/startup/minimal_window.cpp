// The yardstick for tools/bench-startup.sh: the least a Qt Widgets program does to put a window
// on the screen, one plain QWidget with a caption, started and measured the same way as Tavrin.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(418, 320);
    window.show();
    return QApplication::exec();
}
