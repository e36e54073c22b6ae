/*
 * Walks, sorts, filters and changes a list of vCard file paths. sort and restrict compare contacts
 * through the cache's view(), while first and next load whole contacts through readFrom, which
 * moves m_cursor. sort resets the cursor, and remove shifts it so that the walk goes on where it
 * was. add hands out a new contact whose writes are reported to the cache, and remove reports its
 * deletion the same way.
 */
#include "platform/outlook/VCardItems.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "platform/outlook/ContactProperties.h"
#include "platform/outlook/ItemFilter.h"
#include "platform/outlook/TextOrder_p.h"
#include "platform/outlook/VCardContact.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace outlook {

namespace {

struct SortEntry
{
    QString file;
    vb::Variant key;
};

vb::Variant sortKey(const ContactItem &item, const QString &property)
{
    // Anything that is not a contact sorts as null, which puts it first when ascending and last
    // when descending.
    if (item.typeName() != QLatin1String(ContactItemTypeName))
        return vb::Variant::null();
    // A known property name is read by its standard name; any other name is read as a user-defined
    // property.
    const QString standard = standardContactProperty(property);
    return standard.isEmpty() ? item.userProperty(property) : item.property(standard);
}

} // namespace

void VCardItems::sort(const QString &property, bool descending)
{
    QString name = property.trimmed();
    // A name in brackets, e.g. "[Last Name]", is the same as "Last Name".
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2).trimmed();

    std::vector<SortEntry> entries;
    entries.reserve(m_files.size());
    for (const QString &file : std::as_const(m_files)) {
        // Files the cache cannot view get no entry, so the sort drops them from m_files.
        if (auto contact = m_cache->view(file))
            entries.push_back({file, sortKey(*contact, name)});
    }
    auto order = [&](const vb::Variant &a, const vb::Variant &b) {
        // Null and empty keys are the smallest: a null a against a set b gives int(false) -
        // int(true) = -1, and two nulls give 0.
        const bool aNull = a.isNull() || a.isEmpty(), bNull = b.isNull() || b.isEmpty();
        if (aNull || bNull)
            return int(bNull) - int(aNull);
        // Dates and numbers compare by value, a date by its dateValue(). Any other pair, such as a
        // number against a text, compares as texts.
        if ((a.type() == vb::vbDate || a.isNumber()) && (b.type() == vb::vbDate || b.isNumber())) {
            const double x = a.type() == vb::vbDate ? a.dateValue() : vb::CDbl(a);
            const double y = b.type() == vb::vbDate ? b.dateValue() : vb::CDbl(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        return compareTexts(vb::CStr(a), vb::CStr(b));
    };
    // stable_sort keeps the file order among equal keys. descending flips the test rather than the
    // entries, so equal keys keep that order in both directions.
    std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        const int o = order(a.key, b.key);
        return descending ? o > 0 : o < 0;
    });
    m_files.clear();
    for (const SortEntry &e : entries)
        m_files.append(e.file);
    // The walk starts over after sorting, so first() or next() reads the new first entry.
    m_cursor = -1;
}

std::unique_ptr<ContactItems> VCardItems::restrict(const QString &filter)
{
    const ItemFilter itemFilter(filter);
    QStringList selected;
    for (const QString &file : std::as_const(m_files)) {
        auto contact = m_cache->view(file);
        if (contact && itemFilter.matches(*contact))
            selected.append(file);
    }
    // The filtered list shares this folder and cache and keeps this list's order.
    return std::make_unique<VCardItems>(m_folderPath, selected, m_cache);
}

std::unique_ptr<ContactItem> VCardItems::readFrom(qsizetype index)
{
    for (m_cursor = index; m_cursor < m_files.size(); ++m_cursor) {
        // Passed over without a second report when the cache knows the file is broken.
        if (!m_cache->view(m_files.at(m_cursor)))
            continue;
        // A file that views fine may still fail to load; the walk then goes on to the next file.
        if (auto contact = m_cache->load(m_files.at(m_cursor)))
            return contact;
    }
    return nullptr;
}

std::unique_ptr<ContactItem> VCardItems::first()
{
    return readFrom(0);
}

std::unique_ptr<ContactItem> VCardItems::next()
{
    return readFrom(m_cursor + 1);
}

std::unique_ptr<ContactItem> VCardItems::add()
{
    auto contact = VCardContact::create(m_folderPath);
    // The handler holds its own share of the cache, so it still works after this list is gone.
    contact->setWrittenHandler([cache = m_cache](const QString &path) { cache->written(path); });
    return contact;
}

void VCardItems::remove(int index)
{
    // index counts from 1: for three files, 1 to 3.
    if (index < 1 || index > m_files.size())
        throw vb::Error(vb::SubscriptOutOfRange, QStringLiteral("Es gibt keinen Eintrag %1.").arg(index));
    QFile file(m_files.at(index - 1));
    if (file.exists() && !file.remove())
        throw vb::Error(vb::PermissionDenied,
                        QStringLiteral("Der Kontakt „%1“ kann nicht gelöscht werden: %2").arg(file.fileName(), file.errorString()));
    // The cache is told of the change even when the file was already gone.
    m_cache->written(m_files.at(index - 1));
    m_files.removeAt(index - 1);
    // Example: with the cursor at 2, remove(2) takes out entry 1 and the cursor becomes 1, so
    // next() still reads the entry that followed the current one.
    if (m_cursor >= index - 1)
        --m_cursor;
}

} // namespace outlook
