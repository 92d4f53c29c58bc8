#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// Where to restore a project backup to.
class CRestoreLocationDlg : public QDialog
{
    Q_OBJECT
public:
    CRestoreLocationDlg(QWidget *parent, const QString &originalName, const QString &location);
    QString NewName() const;
    QString Location() const;
    // The first of name, "name (2)" ... "name (998)" free at the location.
    static QString ProposeName(const QString &location, const QString &name);
    void accept() override;

private:
    QLineEdit *m_name = nullptr;       // child (2591)
    QLineEdit *m_location = nullptr;   // child (2245)
};
