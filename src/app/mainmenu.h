// The main window's menu bar: the program's command vocabulary.
//
// Every item carries its component name as objectName and its caption as text,
// so tests and the rest of the program find items by name. A leaf item whose
// command is part of the program runs it; every other leaf is shown disabled.
#pragma once

#include <string>
#include <vector>

class TmainForm;

// Builds the menu bar "MainMenu" of the main window with the whole menu tree,
// its shortcuts, and the connection of every available command.
void buildmainmenu(TmainForm &form);

// The component names of the leaf items that have a command; the menu enables
// exactly these.
std::vector<std::string> menucommandnames();

// The component names of the items whose command changes the cells of the
// sheet or replaces it (every one of them has a command).
const std::vector<std::string> &sheetcommandnames();
