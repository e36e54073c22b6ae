#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookGlobal.h"
#include "platform/outlook/VCard.h"

namespace outlook {

// A contact kept in a vCard file of its folder. Each standard property lives in its vCard
// property where vCard has one (N, FN, ORG, TITLE, ROLE, EMAIL, TEL and ADR by their
// types, URL, BDAY, NICKNAME, GENDER, LANG, HOBBY, REV); the others and the user-defined
// properties live in X-DRCONVERT- properties. Every other property of the card (photos,
// notes, categories, properties of other programs) is kept unchanged when the contact is
// saved. A new contact gets a UID and the file name "<uid>.vcf".
class DRC_OUTLOOK_EXPORT VCardContact : public ContactItem
{
public:
    // The contact of a file; nullptr when the file cannot be read or is no vCard, with
    // the reason in error.
    static std::unique_ptr<VCardContact> load(const QString &filePath, QString &error);
    // A new contact of a folder, written there by save().
    static std::unique_ptr<VCardContact> create(const QString &folderPath);

    QString typeName() const override;
    vb::Variant property(const QString &name) const override;
    void setProperty(const QString &name, const vb::Variant &value) override;
    QStringList userPropertyNames() const override;
    vb::Variant userProperty(const QString &name) const override;
    void save() override;
    void remove() override;

    QString filePath() const { return m_filePath; }
    // Told the file's path after each save or removal.
    void setWrittenHandler(std::function<void(const QString &)> handler) { m_written = std::move(handler); }
    // The card as it would be written now.
    VCard card() const;

private:
    VCardContact() = default;
    void assignSlots();
    int slotIndex(const QString &slot) const { return m_slots.value(slot, -1); }
    QString textOf(const QString &vcardName) const;
    QStringList componentsOf(const QString &vcardName) const;
    // The property that holds a value, made when there is none yet.
    VCardProperty &propertyFor(const QString &vcardName);
    VCardProperty &slotProperty(const QString &slot, const QString &vcardName, const QStringList &types, bool tagged);
    void touch(int index) { m_touched.insert(index); }
    bool slotHeld(const QString &slot) const;
    void tagShiftedSlots();

    vb::Variant derived(const QString &name) const;

    VCard m_card;
    QList<VCard> m_otherCards;   // further cards of the same file, kept as they are
    QString m_filePath;          // empty until a new contact is saved
    QString m_folderPath;
    QDateTime m_fileTime;
    QHash<QString, int> m_slots; // slot (the property name) -> index of its vCard property
    std::function<void(const QString &)> m_written;
    QSet<int> m_touched;         // properties set since reading; dropped on saving when empty
};

} // namespace outlook
