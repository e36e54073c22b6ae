/*
 * Keeps window descriptors in a keyed collection of guarded pointers: CreateForm fills a new child
 * descriptor from a record without adding it, Add appends one, and Find, Item and Count read the
 * list, where a destroyed descriptor leaves a null slot.
 */
#include "framework/OvelForms.h"

#include "common/StringHelpers.h"
#include "framework/OvelForm.h"
#include "platform/vb/Error.h"

namespace OvelInterface {

OvelForms::OvelForms(QObject *parent)
    : QObject(parent)
{
}

OvelForm *OvelForms::CreateForm(const TOvelFormType &formType)
{
    auto *form = new OvelForm(this);
    form->CreateToolbarButton = formType.boolCreateToolbarButton;
    form->WindowType = formType.enWindowType;
    form->Caption = formType.strCaption;
    form->RecordSource = formType.strDataSource;
    form->FileName = formType.strFileName;
    form->IconKey = formType.strIconKey;
    form->Name = formType.strName;
    form->ParentForm = formType.strParentForm;
    return form;
}

qint32 OvelForms::Add(OvelForm *value)
{
    if (!value)
        throw vb::Error(vb::ObjectVariableNotSet);
    // A descriptor that already has a parent keeps it, and the collection then does not own it.
    if (!value->parent())
        value->setParent(this);
    m_forms.add(value);
    return qint32(m_forms.count());
}

OvelForm *OvelForms::Find(const QString &formName) const
{
    // Null slots are passed over, so a destroyed descriptor is never matched.
    for (const QPointer<OvelForm> &form : m_forms) {
        if (form && common::StrEqual(form->Name, formName))
            return form;
    }
    return nullptr;
}

OvelForm *OvelForms::Item(const vb::Variant &index) const
{
    return m_forms.item(index);
}

qint32 OvelForms::Count() const
{
    return qint32(m_forms.count());
}

} // namespace OvelInterface
