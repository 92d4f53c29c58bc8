#pragma once

// What the book journeys share: the sample project opened on a person, a new
// book made through Publish > Books & Booklets... and the Books list's New,
// the Edit Book dialog found on screen, and the pictures a journey can keep.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "ui/commands/commandids.h"
#include "ui/commands/windowrequest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QWidget>

class BookJourney : public AppTest
{
protected:
    // The Edit Book dialog on screen, or nullptr.
    CEditBookDlg *Editor() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<CEditBookDlg *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }

    // The sample project opened on the individual with this record number
    // (nullptr, with a failure, when the project or the person is missing).
    CIndRec *StartOnPerson(int id)
    {
        if (!StartApp()) {
            ADD_FAILURE() << "the sample project did not open";
            return nullptr;
        }
        auto *person = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
        if (!person) {
            ADD_FAILURE() << "no individual " << id << " in the sample project";
            return nullptr;
        }
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
        Settle();
        return person;
    }

    // Publish > Books & Booklets..., then New in the Books list: the Edit
    // Book dialog of the new book (nullptr, with a failure, when the list or
    // the dialog does not come).
    CEditBookDlg *NewBookEditor(CMainFrame *frame)
    {
        if (!RunEnabledCommand(frame, CommandId::ViewBookWindow)) {
            ADD_FAILURE() << "Books & Booklets... is not enabled";
            return nullptr;
        }
        auto *list = qobject_cast<CBookListDlg *>(m_app->GetToolWindow(ToolWindow::BookList));
        if (!list) {
            ADD_FAILURE() << "no Books list";
            return nullptr;
        }
        list->Button(QStringLiteral("new"))->click();
        Settle();
        CEditBookDlg *editor = Editor();
        if (!editor)
            ADD_FAILURE() << "New in the Books list opened no Edit Book dialog";
        return editor;
    }

    // With LINDOREL_BOOK_SHOTS set to a folder, the dialogs a journey answers
    // and the Book Window's pages are kept there as pictures.
    static void Shot(QWidget &widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("LINDOREL_BOOK_SHOTS");
        if (folder.isEmpty())
            return;
        widget.show();
        QApplication::processEvents();
        widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    // How much of a picture is drawn on (every second pixel of every second row).
    static int Ink(const QImage &image)
    {
        int ink = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                ink += qGray(image.pixel(x, y)) < 200;
        return ink;
    }
};
