// The fair yardstick for tools/bench-startup.sh: Tavrin's two windows with the same widgets, texts,
// fonts and icon, built from the same layouts, and none of the program's logic: no input-field
// rules, no record box, no translations, no handlers. The main window is shown, the help window
// made and kept hidden, as Tavrin does.
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QApplication>
#include <QFont>
#include <QLayout>

namespace {

QFont Pixel(const char* family, int pixels) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(tavrin);

    QMainWindow randomform;
    Ui::Trandomform main;
    main.setupUi(&randomform);
    randomform.setWindowTitle(QStringLiteral("Tavrin V1.4 Made By Olvek"));
    randomform.centralWidget()->setFont(Pixel("Liberation Sans", 11));
    main.main->setFont(Pixel("WenQuanYi Zen Hei", 20));
    for (QWidget* widget :
         {static_cast<QWidget*>(main.info), static_cast<QWidget*>(main.smallvalue),
          static_cast<QWidget*>(main.bigvalue), static_cast<QWidget*>(main.rand)})
        widget->setFont(Pixel("Liberation Sans", 13));
    main.precisiont->setFont(Pixel("Liberation Sans", 11));
    main.smallvalue->setText(QStringLiteral("在这里输入最小值"));
    main.bigvalue->setText(QStringLiteral("在这里输入最大值"));
    for (const char* choice :
         {"1", "10", "100", "1000", "10000", "100000", "1000000", "10000000", "100000000", "0.1",
          "0.01", "0.001", "0.0001", "0.00001", "0.000001", "0.0000001"})
        main.precisiont->addItem(QString::fromLatin1(choice));
    main.precisiont->setEditText(QStringLiteral("请输入精确度"));
    randomform.layout()->setSizeConstraint(QLayout::SetFixedSize);

    QWidget helpf(nullptr, Qt::Window);
    Ui::Thelpf help;
    help.setupUi(&helpf);
    helpf.setFixedSize(702, 639);

    randomform.show();
    return QApplication::exec();
}
