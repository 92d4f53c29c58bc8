#include "ui/qkdialogex.h"

#include "ui/occmanager.h"

CQkDialogEx::CQkDialogEx(QWidget *parent) : QDialog(parent) {}

CQkDialogEx::CQkDialogEx(int templateId, QWidget *parent) : QDialog(parent), m_templateId(templateId) {}

CQkDialogEx::CQkDialogEx(const QString &templateName, QWidget *parent)
    : QDialog(parent), m_templateName(templateName)
{
}

void CQkDialogEx::prepareFont()
{
    CQkOccManager &manager = GetOccManager();
    manager.RequestPropertyBoxFont();
    manager.PrepareDialog(this);
}

bool CQkDialogEx::Create(const QString &templateName, QWidget *parent)
{
    if (!templateName.isEmpty())
        m_templateName = templateName;
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags() | Qt::Dialog);
    prepareFont();
    show();
    return true;
}

int CQkDialogEx::DoModal()
{
    prepareFont();
    return exec();
}
