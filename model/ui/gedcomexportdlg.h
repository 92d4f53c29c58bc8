#pragma once

// CGedcomExportDlg: the GEDCOM export options (File > Import/Export > Export >
// GEDCOM File...). The user says whom the file is for (another program, or
// this program's own versions), the text encoding, and how notes, media and
// sources are written, and how the individuals who are probably living are
// written ("Living people:", basic details unless the user chose otherwise;
// the dialog says how many it treats as living). Choosing a destination sets the note options that suit
// it (plain text for another program); the user may change them afterwards.
// "Other Format..." in the format list runs the "Export Format" dialog
// (CExportFmtDlg) for the formats the list does not offer.
//
// Tests drive the dialog through RunGedcomExportDlg: while a
// CGedcomExportDlgDriver lives, its function gets the dialog instead of the
// user; otherwise AppExecDialog runs it (a CUtDialogScript answers "ok" or
// "cancel" there).

#include "model/gedcom/gedcomexport.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

class CGedcomExportDlg : public QDialog
{
    Q_OBJECT
public:
    CGedcomExportDlg(QWidget *parent, const GedcomExportSettings &settings);

    // The settings the controls show (after OK: the user's choice).
    const GedcomExportSettings &Settings() const { return m_settings; }

    QComboBox *DestinationBox() const { return m_destination; }
    QComboBox *FormatBox() const { return m_format; }
    QCheckBox *ExcludePrivateBox() const { return m_private; }
    QCheckBox *PlainTextBox() const { return m_plain; }
    QComboBox *MediaBox() const { return m_media; }
    QComboBox *SourceBox() const { return m_sources; }
    QComboBox *LivingBox() const { return m_living; }
    // "N individuals are probably living ...": how many the choice applies to.
    QLabel *LivingCountLabel() const { return m_livingCount; }

    // The name of an export format (0 "ANSI" ... 8 "ASCII").
    static QString FormatName(int format);

public slots:
    void accept() override;

private:
    void destinationChanged();
    void formatChosen();
    void selectFormat(int format);

    GedcomExportSettings m_settings;
    int m_lastFormatRow = 0;
    QComboBox *m_destination = nullptr;   // children
    QComboBox *m_format = nullptr;
    QCheckBox *m_private = nullptr;
    QCheckBox *m_plain = nullptr;
    QComboBox *m_media = nullptr;
    QComboBox *m_sources = nullptr;
    QComboBox *m_living = nullptr;
    QLabel *m_livingCount = nullptr;
};

// "Export Format": every text encoding the export can write, as radio buttons
// (0 ANSI ... 8 ASCII), the current one checked.
class CExportFmtDlg : public QDialog
{
    Q_OBJECT
public:
    CExportFmtDlg(QWidget *parent, int format);
    // The checked format, -1 when none is.
    int Format() const;

private:
    QButtonGroup *m_group = nullptr;   // child
};

class CGedcomExportDlgDriver
{
public:
    using Function = std::function<int(CGedcomExportDlg &)>;
    explicit CGedcomExportDlgDriver(Function function);
    ~CGedcomExportDlgDriver();
    CGedcomExportDlgDriver(const CGedcomExportDlgDriver &) = delete;
    CGedcomExportDlgDriver &operator=(const CGedcomExportDlgDriver &) = delete;
    static CGedcomExportDlgDriver *Active();
    int Run(CGedcomExportDlg &dialog) { return m_function(dialog); }

private:
    Function m_function;
    CGedcomExportDlgDriver *m_previous = nullptr;
};

// Runs the dialog modally (or through the active driver): QDialog::Accepted or
// Rejected.
int RunGedcomExportDlg(CGedcomExportDlg &dialog);
