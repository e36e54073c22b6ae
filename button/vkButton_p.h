/*
 * Holds one button's whole state in four groups: the persisted properties, which InitProperties
 * and ReadProperties overwrite, the container's ambient values, the results of drawing, and input
 * tracking. Every field starts initialised, so a fresh struct is usable before any properties are
 * read.
 */
#pragma once

#include "button/ColorSet.h"
#include "button/CaptionLayout.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>

// The state of one button behind its public header.
struct vkButtonPrivate
{
    // properties
    vk::OleColor backColor = 0;
    // The back and fore colours start at 0 here; InitProperties and ReadProperties replace them
    // with scheme or stored colours.
    vk::OleColor backOver = 0;
    vk::OleColor foreColor = 0;
    vk::OleColor foreOver = 0;
    vk::OleColor maskColor = 0xC0C0C0;
    int buttonType = 2;
    QString caption;
    bool enabled = true;
    int colorScheme = 1;
    bool showFocusRect = true;
    int mousePointer = 0;
    QPixmap mouseIcon;
    bool handPointer = false;
    bool softBevel = false;
    QPixmap pictureNormal;
    QPixmap pictureOver;
    int picturePosition = 0;
    bool useMaskColor = true;
    bool useGreyscale = false;
    int specialEffect = 0;
    bool checkBoxBehaviour = false;
    bool value = false;

    // ambient properties of the container
    bool userMode = true;
    bool displayAsDefault = false;

    // drawing state
    QImage surface;
    QRegion windowRegion;
    QRect focusRect;
    vk::ColorSet colors;
    vk::CaptionLayout layout;
    QSize pictureSize;
    int captionState = 0;
    int lastState = 0;
    QString lastCaption;
    bool redrawEnabled = true;
    QImage background;
    bool capturingBackground = false;

    // input state
    bool isOver = false;
    bool hoverTracking = false; // the pointer entered; ends when it leaves
    bool hasFocus = false;
    int lastMouseButton = 0;
    int lastKeyCode = 0;
    bool leftClickArmed = false;
    bool pressSeen = false;
};
