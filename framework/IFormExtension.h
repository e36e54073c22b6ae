#pragma once

#include <QObject>

namespace OvelInterface {

class ExtendableForm;

// Implemented by every control that a snap-in embeds in a host window. The host calls
// Init once, right after it created the control inside the window; the control keeps both
// and connects to extendableForm->EventSource().
class IFormExtension
{
public:
    virtual ~IFormExtension() = default;

    // plugin is the snap-in's object (an IPlugin).
    virtual void Init(QObject *plugin, OvelInterface::ExtendableForm *extendableForm) = 0;
};

} // namespace OvelInterface

#define OvelInterface_IFormExtension_iid "drConvert.OvelInterface.IFormExtension/1"
Q_DECLARE_INTERFACE(OvelInterface::IFormExtension, OvelInterface_IFormExtension_iid)
