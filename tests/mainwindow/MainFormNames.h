// The names that the main window's layout gives its components and handlers, each to be found on the form. The
// lists are read from the layout at build time (Quickeditmainform_members.inc, and those of the window's areas).
#pragma once

// Components: each is a field that the layout fills, the form's (published) or its area's.
inline constexpr const char* MainFormComponentNames[] = {
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Quickeditmainform_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Linkspane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Shellpane1_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Shellpane2_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Browserpane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Openedpane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Structurepane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Structuretreepane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Documenttabs_members.inc"
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Resultspane_members.inc"
};

// Handlers: each is a published method of the form.
inline constexpr const char* MainFormHandlerNames[] = {
#define LAYOUT_HANDLER(Name) #Name,
#include "mainwindow/Quickeditmainform_members.inc"
};
