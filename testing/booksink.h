#pragma once

// The test binary's book sink: made (and registered) on first use. A test
// gives the books folder, the chart drawing and the hint listener it needs;
// an empty function takes that part back to the default's answer.

#include "books/bookmodel.h"

#include <functional>

class CTestBookSink final : public CBookSink
{
public:
    using Folder = std::function<QString()>;
    using ChartImages = std::function<bool(const QString &chartPath, const QList<int> &pages,
                                           const QStringList &imagePaths, QSize pixels, int dpi)>;
    using Hint = std::function<void(int hint, CQkBook *book)>;

    void SetBooksFolderFunction(Folder folder) { m_folder = std::move(folder); }
    void SetChartImagesFunction(ChartImages draw) { m_charts = std::move(draw); }
    void SetHintFunction(Hint hint) { m_hint = std::move(hint); }

    QString BooksFolder() override { return m_folder ? m_folder() : QString(); }
    bool DrawsCharts() const override { return bool(m_charts); }
    bool DrawChartImages(const QString &chartPath, const QList<int> &pages, const QStringList &imagePaths,
                         QSize pixels, int dpi) override
    {
        return m_charts && m_charts(chartPath, pages, imagePaths, pixels, dpi);
    }
    void OnBookHint(int hint, CQkBook *book) override
    {
        if (m_hint)
            m_hint(hint, book);
    }

private:
    Folder m_folder;
    ChartImages m_charts;
    Hint m_hint;
};

inline CTestBookSink &TestBooks()
{
    static CTestBookSink books;
    if (&GetBookSink() != &books)
        SetBookSink(&books);
    return books;
}
