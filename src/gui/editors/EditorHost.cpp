#include "gui/editors/EditorHost.h"

EditorHost::~EditorHost() = default;
