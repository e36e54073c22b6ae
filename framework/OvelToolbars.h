/*
 * Declares four tool-bar classes that snap-ins can create through their invokable constructors.
 * None of them keeps state or reaches the host's bars, and the only method, OvelToolbars::Add,
 * takes its defaults here and does nothing.
 */
#pragma once

#include <QObject>
#include <QString>

#include "framework/FrameworkGlobal.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

// Tool-bar classes that complete the contract without behaviour: the host's bars are
// reached through IHostingApplication instead.
class DRC_FRAMEWORK_EXPORT OvelToolbars : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit OvelToolbars(QObject *parent = nullptr) : QObject(parent) {}

    // Adds nothing; returns nullptr.
    Q_INVOKABLE QObject *Add(qint32 index = -1, const QString &key = {}, const QString &caption = {},
                             const vb::Variant &image = {}, bool newRow = false, const vb::Variant &child = {},
                             bool visible = true);
};

// OvelToolbar, OvelToolbarButtons and OvelToolbarButton have nothing but a constructor that passes
// the parent on to QObject.
class DRC_FRAMEWORK_EXPORT OvelToolbar : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit OvelToolbar(QObject *parent = nullptr) : QObject(parent) {}
};

class DRC_FRAMEWORK_EXPORT OvelToolbarButtons : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit OvelToolbarButtons(QObject *parent = nullptr) : QObject(parent) {}
};

class DRC_FRAMEWORK_EXPORT OvelToolbarButton : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit OvelToolbarButton(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace OvelInterface
