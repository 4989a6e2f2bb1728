#include "app/mainUnit.h"

#include "platform/dialogs.h"

bool TmainForm::openfile(const std::string &path) {
    // Reading data files arrives with the file formats; until then say so
    // rather than pretend the file was opened.
    dialogs().error("Cannot open " + path + ": reading data files is not available in this version.");
    return false;
}

void TmainForm::MenuNewClick() {}
void TmainForm::MenuOpenClick() {}
void TmainForm::MenuSaveClick() {}
void TmainForm::MenuSaveAsClick() {}
