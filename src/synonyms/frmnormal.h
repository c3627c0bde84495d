#pragma once
// The progress window frmNormal of the legacy database conversion: one bar
// for the rows of the table being written ("partial") and one for the ten
// tables ("total"). Cancel, Escape and the close box ask before stopping; a
// stopped conversion leaves the file as it was.

#include "shell/progresswindows.h"
#include "synonyms/legacyconversion.h"

#include <memory>

namespace Ui {
class frmNormal;
}

namespace wv {

class Database;

class frmNormal final : public ProgressWindow {
    Q_OBJECT
public:
    explicit frmNormal(QWidget* parent = nullptr);
    ~frmNormal() override;

    // A non-empty caption names the table being written.
    void setPartial(qint64 value, qint64 maximum, const QString& caption = QString());
    void setTotal(qint64 value, qint64 maximum);

private:
    std::unique_ptr<Ui::frmNormal> ui;
};

// The launcher's step for a database in the legacy layout: the conversion
// question, then Normalize on db with its two progress displays in one
// frmNormal window, then the outcome message. While it runs, every progress
// display opened goes to that window; afterwards the program's progress
// windows are installed again.
ConversionOutcome askAndConvertWithFrmNormal(Database& db);

} // namespace wv
