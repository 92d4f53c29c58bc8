#include "model/ui/templatecodemenu.h"

#include "model/facts/facttype.h"
#include "model/ui/datarefdlg.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

#include <vector>

namespace {

void InsertTemplateCode(QWidget *target, const QString &code)
{
    if (auto *line = qobject_cast<QLineEdit *>(target)) {
        line->insert(code);
        line->setFocus();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
        plain->insertPlainText(code);
        plain->setFocus();
    }
}

} // namespace

void BuildTemplateCodeMenu(QMenu *menu, const CFactType *factType, bool roleTemplate,
                           bool allowFormatting, QWidget *target)
{
    if (!factType)
        return;
    const std::vector<CTemplateCodeEntry> entries = factType->GetTemplateCodeMenu(roleTemplate, allowFormatting);
    std::vector<QMenu *> stack{menu};
    QPointer<QWidget> guard(target);
    for (const CTemplateCodeEntry &e : entries) {
        QMenu *current = stack.back();
        switch (e.kind) {
        case CTemplateCodeEntry::Separator:
            current->addSeparator();
            break;
        case CTemplateCodeEntry::SubMenuBegin:
            stack.push_back(current->addMenu(e.text));
            break;
        case CTemplateCodeEntry::SubMenuEnd:
            if (stack.size() > 1)
                stack.pop_back();
            break;
        case CTemplateCodeEntry::DataReference: {
            // The picker for a fact (context 5) or a role (6); the reference
            // goes in as a code, "{" + reference + "}".
            QAction *a = current->addAction(e.text);
            QObject::connect(a, &QAction::triggered, menu, [guard, roleTemplate] {
                if (!guard)
                    return;
                CDataRefDlg dlg(guard->window(), CTypeTree::kMaskFactRoot, CDataRefDlg::kModePick, nullptr,
                                roleTemplate ? 6 : 5);
                if (dlg.exec() == QDialog::Accepted && guard && !dlg.referenceText.isEmpty())
                    InsertTemplateCode(guard, QLatin1Char('{') + dlg.referenceText + QLatin1Char('}'));
            });
            break;
        }
        case CTemplateCodeEntry::Help: {
            // The help page lives above this library.
            QAction *a = current->addAction(e.text);
            a->setEnabled(false);
            break;
        }
        case CTemplateCodeEntry::Item: {
            QAction *a = current->addAction(e.text);
            a->setEnabled(e.enabled && !e.code.isEmpty());
            const QString code = e.code;
            QObject::connect(a, &QAction::triggered, menu, [guard, code] {
                if (guard)
                    InsertTemplateCode(guard, code);
            });
            break;
        }
        }
    }
}

void PopupTemplateCodeMenu(QWidget *button, const CFactType *factType, bool roleTemplate,
                           bool allowFormatting, QWidget *target)
{
    QMenu menu(button);
    BuildTemplateCodeMenu(&menu, factType, roleTemplate, allowFormatting, target);
    menu.exec(button->mapToGlobal(QPoint(0, button->height())));
}
