#pragma once

// The test binary's stand-in for the system's printers: made (and made the
// printer sink) on first use. A test sets what the default printer is
// (make: null for none) and which printers exist; an empty function asks the
// system for that part again.

#include "workspace/subview.h"

#include <QPrinter>

#include <functional>
#include <memory>

class CTestPrinters final : public CPrinterSink
{
public:
    CTestPrinters() : m_system(&GetPrinterSink()) { SetPrinterSink(this); }
    ~CTestPrinters() override
    {
        if (&GetPrinterSink() == this)
            SetPrinterSink(nullptr);
    }
    CTestPrinters(const CTestPrinters &) = delete;
    CTestPrinters &operator=(const CTestPrinters &) = delete;

    void SetDefaultPrinterMaker(std::function<std::unique_ptr<QPrinter>()> make) { m_make = std::move(make); }
    void SetPrinterExists(std::function<bool(const QString &name)> exists) { m_exists = std::move(exists); }

    std::unique_ptr<QPrinter> MakeDefaultPrinter() override
    {
        return m_make ? m_make() : m_system->MakeDefaultPrinter();
    }
    bool PrinterExists(const QPrinter &printer) override
    {
        return m_exists ? m_exists(printer.printerName()) : m_system->PrinterExists(printer);
    }

private:
    CPrinterSink *m_system;   // the system's (not owned)
    std::function<std::unique_ptr<QPrinter>()> m_make;
    std::function<bool(const QString &)> m_exists;
};

inline CTestPrinters &TestPrinters()
{
    static CTestPrinters printers;
    return printers;
}
