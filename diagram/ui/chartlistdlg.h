#pragma once

// The small dialogs of chart and diagram-type files: a name for a chart or a
// type (checked as a file name, asking before an existing file is replaced)
// and the list of the project's saved charts.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

class CRtChartDlg : public QDialog
{
    Q_OBJECT
public:
    // chart: a chart name (else a diagram-type name); folder: where the file
    // goes; extension without the dot.
    CRtChartDlg(QWidget *parent, const QString &name, const QString &folder, const QString &extension, bool chart);
    QString Name() const { return m_name; }
    QLineEdit *Edit() const { return m_edit; }
    void accept() override;

private:
    QLineEdit *m_edit;
    QString m_folder, m_extension, m_name;
    bool m_chart;
};

class CRtChartListDlg : public QDialog
{
    Q_OBJECT
public:
    CRtChartListDlg(QWidget *parent, const QString &folder);
    QString ChosenPath() const { return m_path; }
    // 0 as stored, 1 with box autosizing disabled.
    int OpenMode() const { return m_mode; }
    QListWidget *List() const { return m_list; }
    // Chooses a row and a mode as the buttons do (tests).
    void Choose(int row, int mode);

private:
    QListWidget *m_list;
    QPushButton *m_open, *m_openFixed;
    QString m_folder, m_path;
    int m_mode = 0;
};
