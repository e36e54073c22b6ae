#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/FrameworkGlobal.h"
#include "framework/FrameworkTypes.h"
#include "platform/vb/KeyedCollection.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

class OvelForm;

// The window descriptors of all snap-ins, in the order they were added; duplicates are
// allowed. The collection owns every descriptor that it made or that came without a parent.
class DRC_FRAMEWORK_EXPORT OvelForms : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")

public:
    Q_INVOKABLE explicit OvelForms(QObject *parent = nullptr);

    // A new descriptor filled from the record; not added.
    OvelInterface::OvelForm *CreateForm(const TOvelFormType &formType);
    // Appends the descriptor and returns the new count.
    Q_INVOKABLE qint32 Add(OvelInterface::OvelForm *value);
    // The first descriptor whose Name equals formName, both trimmed and compared ignoring
    // case; nullptr when none does.
    Q_INVOKABLE OvelInterface::OvelForm *Find(const QString &formName) const;
    // By position from 1; another position raises error 9.
    Q_INVOKABLE OvelInterface::OvelForm *Item(const vb::Variant &index) const;
    Q_INVOKABLE qint32 Count() const;

private:
    vb::KeyedCollection<QPointer<OvelForm>> m_forms;
};

} // namespace OvelInterface
