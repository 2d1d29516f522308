// The usage-help window helpf and the About box.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Thelpf;
}

namespace tavrin {

class DialogSeam;

// The product version users see ("V1.4") and the maker's contact address, both fixed when the
// program is built.
QString ProductVersion();
QString ContactAddress();

// A fixed page of labels explaining the tool. Modeless; closing it only hides it.
class Thelpf : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Thelpf)

public:
    explicit Thelpf(QWidget* parent = nullptr);
    ~Thelpf() override;

    // The dialogs a failure of its event handlers is reported with; they must outlive it.
    void setDialogs(DialogSeam* dialogs) { dialogs_ = dialogs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::Thelpf> ui;
    bool styled_ = false;
    DialogSeam* dialogs_ = nullptr;
};

// The About box: an information box with the tool's name, version, maker and address.
void ShowAboutBox(DialogSeam& dialogs, QWidget* parent);

} // namespace tavrin
