#include "expansion/serverdb.h"

#include <cstdint>
#include <vector>

#include "base/text.h"
#include "expansion/serverblock.h"

namespace lom {

namespace {

constexpr std::string_view kOpenLines[] = {
    "<%",
    "Set conn = Server.CreateObject(\"ADODB.Connection\")",
    "conn.Provider = \"Microsoft.Jet.OLEDB.4.0\"",
};

void add_open(ScriptBlock& b, std::string_view path) {
    for (std::string_view l : kOpenLines) b.add(l);
    b.add("conn.Open \"" + std::string(path) + "\"");
}

constexpr std::size_t kEvery = SIZE_MAX;

/// A table or column name; a leading "*" on a column of an insert or update marks a number.
struct Field {
    std::string name;
    bool number = false;
};

/// The script expression passed as the field's parameter: a "*" value goes as a number, so it
/// is still taken as one by the database (and a non-number fails in the script, not in SQL).
std::string param_of(const Field& f) { return f.number ? "CDbl(" + f.name + ")" : f.name; }

/// The first `used` fields of the argument (the table first), blanks around each dropped;
/// nothing when there are fewer than `at_least` or one is empty, or when a name is not a plain
/// name, which `*flaw` then names. `numbers`: the columns may carry the "*" mark.
std::optional<std::vector<Field>> fields_of(std::string_view arg, std::size_t at_least,
                                            std::size_t used, bool numbers, std::string* flaw) {
    std::vector<std::string_view> parts = split(arg, '|');
    if (parts.size() < at_least) return std::nullopt;
    if (parts.size() > used) parts.resize(used);
    std::vector<Field> out;
    for (std::string_view p : parts) {
        Field f{std::string(trim(p)), false};
        if (numbers && !out.empty() && f.name.starts_with('*')) {
            f.name.erase(0, 1);
            f.number = true;
        }
        if (f.name.empty()) return std::nullopt;
        out.push_back(std::move(f));
    }
    // Checked once all are there, so that a missing field is reported as missing.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (is_plain_name(out[i].name)) continue;
        if (flaw != nullptr) {
            *flaw = (i == 0 ? "the table " : "the column ") + out[i].name + " is not a plain name";
        }
        return std::nullopt;
    }
    return out;
}

void add_command(ScriptBlock& b, std::string_view records_affected, std::string_view params) {
    b.add("Set cmd = Server.CreateObject(\"ADODB.Command\")");
    b.add("Set cmd.ActiveConnection = conn");
    b.add("cmd.CommandText = sql");
    b.add("cmd.Execute " + std::string(records_affected) + ", Array(" + std::string(params) + ")");
}

}  // namespace

std::string opendb(std::string_view arg) {
    ScriptBlock b;
    add_open(b, arg);
    b.add("%>");
    return b.text();
}

std::optional<std::string> showdb(std::string_view arg, std::string* flaw) {
    const std::size_t bar = arg.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    // The table is all that follows the first "|", which a further "|" makes no plain name.
    const std::string table(trim(arg.substr(bar + 1)));
    if (table.empty()) return std::nullopt;
    if (!is_plain_name(table)) {
        if (flaw != nullptr) *flaw = "the table " + table + " is not a plain name";
        return std::nullopt;
    }
    ScriptBlock b;
    add_open(b, arg.substr(0, bar));
    b.add("set rs=Server.CreateObject(\"ADODB.recordset\")");
    b.add("sql=\"SELECT * from " + table + ";\"");
    b.add("rs.Open sql, conn");
    b.add("%>");
    b.add("<table style=\"font:7pt verdana\" border=1>");
    b.add("<tr><%for each x in rs.Fields%><th><%=x.name%></th><%next%></tr>");
    b.add("<%do until rs.EOF%>");
    b.add("<tr>");
    b.add("<%for each x in rs.Fields%>");
    // Joining with "" turns a null value into an empty text, which HTMLEncode accepts.
    b.add("<td><%Response.Write(Server.HTMLEncode(x.value & \"\"))%></td>");
    b.add("    <%next");
    b.add("    rs.MoveNext%>");
    b.add("    </tr>");
    b.add("  <%loop");
    b.add("  rs.close");
    b.add("  conn.close%>");
    b.add("</table>");
    b.add("");
    return b.text();
}

std::optional<std::string> dbinsert(std::string_view arg, std::string* flaw) {
    std::optional<std::vector<Field>> parts = fields_of(arg, 2, kEvery, true, flaw);
    if (!parts) return std::nullopt;
    std::string columns, marks, params;
    for (std::size_t i = 1; i < parts->size(); ++i) {
        const Field& f = (*parts)[i];
        if (i > 1) {
            columns += ",";
            marks += ",";
            params += ", ";
        }
        columns += "[" + f.name + "]";
        marks += "?";
        params += param_of(f);
    }
    ScriptBlock b;
    b.add("<%");
    b.add("sql = \"INSERT INTO [" + (*parts)[0].name + "] (" + columns + ") VALUES(" + marks +
          ")\"");
    add_command(b, "recaffected", params);
    b.add("sql = \"SELECT @@IDENTITY AS NewID\"");
    b.add("Set loRs = conn.Execute(sql)");
    b.add("hotID = loRs.Fields(\"NewID\").value");
    b.add("conn.Close");
    b.add("%>");
    return b.text();
}

std::optional<std::string> dbupdate(std::string_view arg, std::string* flaw) {
    std::optional<std::vector<Field>> parts = fields_of(arg, 3, kEvery, true, flaw);
    if (!parts) return std::nullopt;
    std::string assignments, params;
    for (std::size_t i = 2; i < parts->size(); ++i) {
        const Field& f = (*parts)[i];
        if (i > 2) assignments += ",";
        assignments += "[" + f.name + "]=?";
        params += param_of(f) + ", ";
    }
    const Field& key = (*parts)[1];
    params += param_of(key);
    ScriptBlock b;
    b.add("<%");
    b.add("sql = \"UPDATE [" + (*parts)[0].name + "] SET " + assignments + " WHERE [" + key.name +
          "]=?\"");
    // The update has no count of affected records to leave behind.
    add_command(b, "", params);
    b.add("conn.Close");
    b.add("%>");
    return b.text();
}

bool is_plain_name(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || !letter(name[0])) return false;
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

std::optional<std::string> killrecord(std::string_view arg, std::string* flaw) {
    // Fields after the second are not used. The field is both the unbracketed column and the
    // script variable.
    std::optional<std::vector<Field>> parts = fields_of(arg, 2, 2, false, flaw);
    if (!parts) return std::nullopt;
    const std::string& field = (*parts)[1].name;
    ScriptBlock b;
    b.add("<%");
    b.add("sql = \"DELETE FROM " + (*parts)[0].name + " WHERE " + field + "=?\"");
    add_command(b, "", field);
    b.add("%>");
    return b.text();
}

std::string fixquotes(std::string_view arg) {
    // Single quotes need no doubling: the statements take their values as parameters.
    std::string block = "<%\r\n";
    for (std::string_view name : split(arg, '|')) {
        block.append(name).append("=Replace(").append(name).append(", \"\"\"\", \"&quot;\")\r\n");
    }
    block.append("\r\n%>");
    return block;
}

}  // namespace lom
