#pragma once

// The "<< Insert Code" menu of the template fields: the fact type's template
// codes (CFactType::GetTemplateCodeMenu) as a popup under the button; the
// chosen code is inserted at the caret of the target edit. "Data
// Reference..." runs the Data Reference Assistant for a fact (or a role)
// and inserts the picked reference between braces.

class CFactType;
class QMenu;
class QWidget;

// Builds the menu's entries into menu; target is the QLineEdit or
// QPlainTextEdit that receives the code.
void BuildTemplateCodeMenu(QMenu *menu, const CFactType *factType, bool roleTemplate,
                           bool allowFormatting, QWidget *target);
// Shows the menu under button and inserts the chosen code into target.
void PopupTemplateCodeMenu(QWidget *button, const CFactType *factType, bool roleTemplate,
                           bool allowFormatting, QWidget *target);
