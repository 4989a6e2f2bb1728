#include "app/mainUnit.h"

#include "platform/dialogs.h"

// Placeholders until the sheet edit commands are in.
void TmainForm::MenuItemFillClick() { dialogs().error("Not available yet"); }
void TmainForm::MenuItemInsertrowsClick() { dialogs().error("Not available yet"); }
void TmainForm::MenuItemInsertcolsClick() { dialogs().error("Not available yet"); }
void TmainForm::MenuItemRemoveClick() { dialogs().error("Not available yet"); }
void TmainForm::MenuItemTransposeClick() { dialogs().error("Not available yet"); }
void TmainForm::MenuItemFindClick() { dialogs().error("Not available yet"); }
void TmainForm::MenuItemReplaceClick() { dialogs().error("Not available yet"); }
void TmainForm::TMSFMXFindDialog1Find() {}
void TmainForm::TMSFMXFindDialog1FindPrevious() {}
void TmainForm::TMSFMXReplaceDialog1Replace() {}
