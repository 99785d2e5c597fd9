#pragma once
// Small helpers the screens share: switching a form's input controls off and on while it waits,
// colouring choice buttons, sizing the main window, and VB colour values.
#include <QColor>
#include <QSize>
#include <QWidget>

// VB colour value (red + 256 * green + 65536 * blue) to and from a colour.
QColor gVbColor(qint32 vbColor);
qint32 glVbColor(const QColor &c);

// A control's Tag (a dynamic property named "Tag"); a control whose Tag reads as 1 is never switched.
void SetControlTag(QWidget *w, const QVariant &tag);

// Text boxes, command buttons, option buttons and grids of the form become enabled.
void EnableFormControls(QWidget *form);
// Text boxes, command buttons and grids of the form become disabled; option buttons are left alone.
void DisableFormControls(QWidget *form);

// Colours a choice button: state 1 is the chosen colour. A control that is not a command button gets a
// text colour too (white when chosen, black otherwise).
void SetButtonColor(QWidget *control, qint16 state);
inline constexpr qint32 ButtonColorOn = 14535134;
inline constexpr qint32 ButtonColorOff = 14016463;

// Sizes the main window to the screen: a normal window of 15480 x 11200 twips on a screen wider than 1024
// or taller than 768 pixels, else maximised. Nothing when skipFlag is not 0.
void FitMainForm(qint16 skipFlag, QWidget *frmMain);
void FitMainForm(qint16 skipFlag, QWidget *frmMain, QSize screenPixels);
inline constexpr int TwipsPerPixel = 15;

// The look-up windows call it first when they load; it has nothing to do.
inline void InitHelpForm() {}
