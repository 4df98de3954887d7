#include "run/bootstrap.h"

#include "run/run_files.h"

namespace velinto {

std::string EscapeSingleQuoted(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out;
}

std::string BuildBootstrap(const std::string& runDirFwd, const std::string& phpDirFwd, const std::string& tmpDirFwd) {
    const std::string run = EscapeSingleQuoted(runDirFwd);
    const std::string php = EscapeSingleQuoted(phpDirFwd);
    return "$tmp = getcwd();"
           "set_include_path('" +
           run +
           "');"
           "chdir('" +
           run +
           "');"
           "require('" +
           php +
           "inc/kavo_prefix.php');"
           "$_MAIN['tmpdir'] = '" +
           EscapeSingleQuoted(tmpDirFwd) +
           "';"
           "include('" +
           kTempScriptName +
           "');"
           "require('" +
           php +
           "inc/kavo_suffix.php');"
           "chdir($tmp);";
}

std::vector<std::string> InterpreterArguments(const std::string& phpDir, const std::string& bootstrap) {
    return {phpDir + "php", "-c", phpDir, "-r", bootstrap};
}

}  // namespace velinto
