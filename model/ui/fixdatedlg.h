#pragma once

// CFixDateDlg: the "Invalid Date" dialog. The date entry control opens it when
// a typed date reads only as a date phrase or fails validation; the user
// corrects the text, accepts it anyway, or keeps it as a quoted date phrase.
// The dialog edits text only: after OK the opener parses the date text.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CFixDateDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 707;

    explicit CFixDateDlg(QWidget *parent = nullptr);

    // Set by the opener; the date text is read back (trimmed) after OK.
    QString dateText;
    // The validation message to show; empty for a text that did not parse.
    QString message;

    // Fills the controls from the members (done once, when first shown).
    void Initialise();
    // The embedded date control's assistant: the date entry assistant on the
    // edit's text, then the phrase box follows the new text.
    void RunAssistant();

    QLineEdit *DateEdit() const { return m_edit; }
    QCheckBox *PhraseBox() const { return m_phrase; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnPhraseClicked();
    void UpdatePhraseEnabled();

    bool m_initialised = false;
    bool m_updating = false;
    QLabel *m_message = nullptr;        // 1899
    QLineEdit *m_edit = nullptr;        // 100: the date control's edit
    QToolButton *m_assist = nullptr;    // the date control's assistant button
    QCheckBox *m_phrase = nullptr;      // 2912
};
