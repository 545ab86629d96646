// A control's routine that writes its pending typed text into its field,
// registered with the dataset the control shows, so that a post started
// anywhere (a page change, a switch, closing) includes that text. It follows
// the control's data source from one dataset to another.
#pragma once

#include "db/DataSet.h"

#include <QPointer>

#include <functional>

namespace ui {

class EditWriterLink
{
public:
    explicit EditWriterLink(std::function<void()> write) : m_write(std::move(write)) {}
    ~EditWriterLink() { follow(nullptr); }
    EditWriterLink(const EditWriterLink&) = delete;
    EditWriterLink& operator=(const EditWriterLink&) = delete;

    // Registers with `dataSet` (none for null), leaving the one before.
    void follow(db::DataSet* dataSet)
    {
        if (m_dataSet == dataSet)
            return;
        if (m_dataSet)
            m_dataSet->removeEditWriter(m_id);
        m_dataSet = dataSet;
        if (m_dataSet)
            m_id = m_dataSet->addEditWriter(m_write);
    }

private:
    std::function<void()> m_write;
    QPointer<db::DataSet> m_dataSet;
    int m_id = 0;
};

} // namespace ui
