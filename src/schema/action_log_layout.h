#pragma once
// The action-log layout, shared by the shop/terminal month tables and the central database's month table.
#include "schema/table_def.h"

TableDef posLogsLayout(TableKind kind);
