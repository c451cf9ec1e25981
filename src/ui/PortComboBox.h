#pragma once

#include <QComboBox>

namespace ferrotag {

// The port box: tells when its list is about to open, so the list can be refreshed first.
class PortComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;

    void showPopup() override {
        emit dropdown();
        QComboBox::showPopup();
    }

  signals:
    void dropdown();
};

}  // namespace ferrotag
