#pragma once

// CSinkLife: lets a control tell whether the owner it reports to still lives.
//
// A control's owner usually derives from the control's sink interface and holds
// the control as a Qt child. While the owner is destroyed, its sink part goes
// first and its QWidget part last; the QWidget part then deletes and hides its
// children, and a child that reports a deletion, a selection change or a focus
// change would call into an object that is no longer a sink. A sink interface
// holds a CSinkLife; the control keeps the Watch() of it beside the sink
// pointer and asks Alive() before every call.
//
// A copied sink is a new owner with a life of its own.

#include <memory>

class CSinkLife
{
public:
    // What a control keeps: expired once the sink is destroyed.
    class CWatch
    {
    public:
        CWatch() = default;
        bool Alive() const { return !m_token.expired(); }

    private:
        friend class CSinkLife;
        explicit CWatch(const std::shared_ptr<const char> &token) : m_token(token) {}
        std::weak_ptr<const char> m_token;
    };

    CSinkLife() = default;
    CSinkLife(const CSinkLife &) {}
    CSinkLife &operator=(const CSinkLife &) { return *this; }

    CWatch Watch() const { return CWatch(m_token); }

private:
    std::shared_ptr<const char> m_token = std::make_shared<const char>('\0');
};
