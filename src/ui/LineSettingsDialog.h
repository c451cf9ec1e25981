#pragma once

#include <QDialog>
#include <optional>
#include <string_view>

#include "link/LineSettings.h"

class QComboBox;
class QPushButton;

namespace ferrotag {

// Edits a copy of the line settings for one port: speed (common rates or any other typed in),
// data bits, parity, stop bits, flow control, DTR and RTS. Members it does not show keep their
// values, and so does the flow control of a record the three choices cannot show, until the
// user picks another.
class LineSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    LineSettingsDialog(std::string_view portName, const LineSettings& settings,
                       QWidget* parent = nullptr);

    // The record as the controls now say.
    LineSettings Settings() const;

  private:
    std::optional<std::uint32_t> Speed() const;
    void OnSpeedEdited();
    void OnFlowChosen(int index);
    void OnRtsChosen(int index);

    LineSettings original_;
    int initialFlow_ = 0;
    int initialDtr_ = 0;
    int initialRts_ = 0;
    QComboBox* speed_ = nullptr;
    QComboBox* dataBits_ = nullptr;
    QComboBox* parity_ = nullptr;
    QComboBox* stopBits_ = nullptr;
    QComboBox* flow_ = nullptr;
    QComboBox* dtr_ = nullptr;
    QComboBox* rts_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Shows the dialog modally; on OK the edited record goes to `settings` and the result is true.
bool EditLineSettingsInDialog(QWidget* parent, std::string_view portName, LineSettings& settings);

}  // namespace ferrotag
