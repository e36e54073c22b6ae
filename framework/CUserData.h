#pragma once

#include <QObject>

#include "framework/FrameworkGlobal.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

// What a snap-in keeps with one of its tool-bar or group-bar buttons (Application::GetUserData).
class DRC_FRAMEWORK_EXPORT CUserData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vb::Variant UserData READ userData WRITE setUserData)

public:
    Q_INVOKABLE explicit CUserData(QObject *parent = nullptr) : QObject(parent) {}

    vb::Variant userData() const { return UserData; }
    void setUserData(const vb::Variant &value) { UserData = value; }

    vb::Variant UserData;
};

} // namespace OvelInterface
