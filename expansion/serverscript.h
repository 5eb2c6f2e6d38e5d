// Server-script directives: database, form and mail blocks for the server pages.
#pragma once

namespace lom {

struct RunState;

/// Step 8: a line beginning with a server-script directive becomes its generated block.
void expand_server_directives(RunState& st);

}  // namespace lom
