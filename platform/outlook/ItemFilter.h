#pragma once

#include <QString>
#include <memory>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

class ContactItem;

// A filter of contact items in the syntax that the converter's job filters produce:
// conditions "[Property] operator value" joined by AND and OR (AND binding first), with
// NOT and parentheses. Operators: =, <>, <, <=, >, >=, LIKE and NOT LIKE (with % for any
// text and _ for one character). Values: texts in apostrophes (an apostrophe doubled
// inside), numbers, and dates between # signs. Texts compare without regard to case;
// date properties compare as dates and numeric properties as numbers. A property that an
// item lacks matches no condition.
class DRC_OUTLOOK_EXPORT ItemFilter
{
public:
    // vb::Error with a German description for a text that is no such filter.
    explicit ItemFilter(const QString &text);
    ~ItemFilter();
    ItemFilter(const ItemFilter &) = delete;
    ItemFilter &operator=(const ItemFilter &) = delete;

    // vb::Error when a value cannot be compared with the item's property (a date
    // property given a text that is no date).
    bool matches(const ContactItem &item) const;

    // A text as a value of the filter syntax.
    static QString quoteText(const QString &value);

    struct Node;

private:
    std::unique_ptr<const Node> m_root;
};

} // namespace outlook
