// The team's message board.
#include "src/backend/services/VelmoraBase.h"

void VelmoraBase::_onTeamMsgChange() { onTeamMsgChange(_teamMsgList); }
