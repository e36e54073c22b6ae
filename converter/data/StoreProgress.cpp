/*
 * Drives up to three displays of one long operation: the shared work form when m_showWorkForm is
 * set, and a bar and a label lent by the caller, which receive their properties through
 * setControlProperty. start must come first, because step hands the work form the count that start
 * stores. On success callers end with finish; on failure they end with closeWindow, which leaves
 * the bar as it stands.
 */
#include "converter/data/StoreProgress.h"

#include "converter/model/ControlProperties.h"
#include "converter/model/WorkProgress.h"

namespace converter {

StoreProgress::StoreProgress(bool showWorkForm, QObject *bar, QObject *label)
    : m_showWorkForm(showWorkForm), m_bar(bar), m_label(label)
{
}

void StoreProgress::start(const QString &caption, int count)
{
    m_count = count;
    if (m_showWorkForm) {
        int maximum = count;
        ShowWorkForm(caption, QString(), QString(), 0, maximum, 0);
    }
    setControlProperty(m_label, u"Caption", vb::Variant(caption));
    // The bar starts at 1, matching callers that count their rows or objects from 1.
    setControlProperty(m_bar, u"Min", vb::Variant(1));
    setControlProperty(m_bar, u"Max", vb::Variant(count));
    setControlProperty(m_bar, u"Value", vb::Variant(1));
    setControlProperty(m_bar, u"Visible", vb::Variant(true));
}

void StoreProgress::step(int value)
{
    // The work form gets the count saved by start together with the value; before start that count
    // is 0.
    if (m_showWorkForm)
        SetWorkProgress(1, m_count, value);
    setControlProperty(m_bar, u"Value", vb::Variant(value));
}

void StoreProgress::text(const QString &text)
{
    if (m_showWorkForm)
        SetWorkLabels(QString(), text);
    setControlProperty(m_label, u"Caption", vb::Variant(text));
}

void StoreProgress::finish()
{
    closeWindow();
    // The label keeps its last text; only the bar is hidden.
    setControlProperty(m_bar, u"Visible", vb::Variant(false));
}

void StoreProgress::closeWindow()
{
    if (m_showWorkForm)
        CloseWorkForm();
}

} // namespace converter
