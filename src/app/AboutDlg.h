#pragma once

#include <QDialog>

namespace ferrotag {

// The About box: caption "Tallowin", the logo, one line of text and "OK".
class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* owner);
};

}  // namespace ferrotag
