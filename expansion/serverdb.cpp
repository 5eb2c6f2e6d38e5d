#include "expansion/serverdb.h"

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

/// A column of an insert or update; a leading "*" marks a number.
struct Field {
    std::string name;
    bool number = false;
};

Field field_of(std::string_view f) {
    if (!f.empty() && f[0] == '*') return {std::string(f.substr(1)), true};
    return {std::string(f), false};
}

/// The script expression passed as the field's parameter: a "*" value goes as a number, so it
/// is still taken as one by the database (and a non-number fails in the script, not in SQL).
std::string param_of(const Field& f) { return f.number ? "CDbl(" + f.name + ")" : f.name; }

/// The table and the fields after it, all with a name; nothing when one is missing or empty.
std::optional<std::vector<Field>> fields_of(std::string_view text, std::size_t at_least) {
    std::vector<std::string_view> parts = split(text, '|');
    if (parts.size() < at_least) return std::nullopt;
    std::vector<Field> out;
    for (std::string_view p : parts) {
        out.push_back(out.empty() ? Field{std::string(p), false} : field_of(p));
        if (out.back().name.empty()) return std::nullopt;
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

std::optional<std::string> showdb(std::string_view arg) {
    std::size_t bar = arg.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    ScriptBlock b;
    add_open(b, arg.substr(0, bar));
    b.add("set rs=Server.CreateObject(\"ADODB.recordset\")");
    b.add("sql=\"SELECT * from " + std::string(arg.substr(bar + 1)) + ";\"");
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

std::optional<std::string> dbinsert(std::string_view arg) {
    std::string text(arg);
    replace_all(text, "'", "''");
    std::optional<std::vector<Field>> parts = fields_of(text, 2);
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

std::optional<std::string> dbupdate(std::string_view arg) {
    std::string text(arg);
    replace_all(text, "'", "''");
    std::optional<std::vector<Field>> parts = fields_of(text, 3);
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

std::optional<std::string> killrecord(std::string_view arg) {
    std::vector<std::string_view> parts = split(arg, '|');
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    // The field is both the unbracketed column and the script variable.
    if (!is_plain_name(trim(parts[1]))) return std::nullopt;
    const std::string table(parts[0]);
    const std::string field(parts[1]);
    ScriptBlock b;
    b.add("<%");
    b.add("sql = \"DELETE FROM " + table + " WHERE " + field + "=?\"");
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
