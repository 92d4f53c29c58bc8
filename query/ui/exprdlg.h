#pragma once

// "Enter Expression": the expression of a diagram box condition. It takes a
// data reference (the condition holds for a box whose records hold that
// item) or a function expression that gives a Boolean value and asks no
// parameters. OK checks the text and keeps the dialog open until it passes;
// Cancel leaves the opener's condition as it was.
//
// The opener sets the record-kind mask (and, when editing, the expression),
// runs the dialog and, after OK, reads the trimmed expression. "<< Insert
// Data Ref..." opens the Data Reference Assistant through RunRecordDialog,
// so tests answer it through its hook. UI thread only.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class CExprDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 582, kExpressionId = 1536, kInsertRefId = 1737, kMaxLength = 1000 };

    explicit CExprDlg(QWidget *parent = nullptr);

    // In: the text shown on opening; out (after OK): the accepted text, trimmed.
    QString expression;
    // The record kinds the data-reference picker offers (as the type tree's
    // masks give them); 0 leaves "Insert Data Ref" doing nothing.
    quint32 recordKindMask = 0;

    // Shows the expression in the edit (done on first showing when not called).
    void Load();
    // Checks the edit's text: ends the dialog with OK when it passes, else
    // says why and stays open.
    void accept() override;
    // "<< Insert Data Ref...": the picked reference replaces the selection.
    void InsertDataRef();

    // The reason a text is refused, empty when it is accepted.
    static QString CheckExpression(const QString &text);

    QLineEdit *ExpressionEdit() const { return m_expression; }
    QPushButton *InsertButton() const { return m_insert; }
    QPushButton *OkButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_expression = nullptr;   // children
    QPushButton *m_insert = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_loaded = false;
};
