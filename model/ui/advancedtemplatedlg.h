#pragma once

// The advanced template dialogs: the fact definition's ("Fact Definition -
// Advanced Features": summary template, Records Window template, automatic
// note) and the role's ("Edit Role - Advanced Features": role summary
// template). Both edit texts handed in by the opener and hand them back on
// OK; an empty template means "not used".

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CFactType;

class CFactsAdvancedEditDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 551;

    CFactsAdvancedEditDlg(const CFactType *factType, QWidget *parent = nullptr);

    // In and out. The automatic note is edited with CR LF line breaks.
    QString autoNote;
    QString summaryTemplate;
    QString recordsTemplate;

    void Initialise();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateEnabling();

    const CFactType *m_factType;             // not owned
    bool m_initialised = false;
    QPlainTextEdit *m_note = nullptr;        // 2128
    QCheckBox *m_summaryCheck = nullptr;     // 2314
    QLineEdit *m_summary = nullptr;          // 1539
    QPushButton *m_summaryCode = nullptr;    // 1703
    QCheckBox *m_recordsCheck = nullptr;     // 2315
    QLineEdit *m_records = nullptr;          // 1540
    QPushButton *m_recordsCode = nullptr;    // 1705
};

class CRoleAdvancedEditDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 915;

    CRoleAdvancedEditDlg(const CFactType *factType, QWidget *parent = nullptr);

    // In and out.
    QString summaryTemplate;

    void Initialise();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateEnabling();

    const CFactType *m_factType;             // not owned
    bool m_initialised = false;
    QCheckBox *m_summaryCheck = nullptr;     // 2314
    QLineEdit *m_summary = nullptr;          // 1539
    QPushButton *m_summaryCode = nullptr;    // 1703
};
