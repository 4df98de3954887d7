/*
 * Builds the PHP command line for a run: BootstrapStatements writes one line of statements around
 * the temporary script, BuildBootstrap fills it with quoted folder literals, and
 * InterpreterArguments puts it after "-r".
 */
#include "run/bootstrap.h"

#include "run/run_files.h"

namespace velinto {

std::string EscapeSingleQuoted(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // "it's" becomes "it\'s" and "C:\a" becomes "C:\\a".
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out;
}

std::string BootstrapStatements(const std::string& includeExpr, const std::string& workExpr, const std::string& tmpExpr,
                                const std::string& phpDirFwd, const std::string& afterTmpdir) {
    const std::string php = EscapeSingleQuoted(phpDirFwd);
    // The starting directory is kept in $tmp and restored by the last statement.
    std::string out = "$tmp = getcwd();set_include_path(";
    out.append(includeExpr).append(");chdir(").append(workExpr).append(");");
    // phpDirFwd is joined to "inc/" with no separator of its own, so it has to end in a slash.
    out.append("require('").append(php).append("inc/kavo_prefix.php');");
    out.append("$_MAIN['tmpdir'] = ").append(tmpExpr).append(";").append(afterTmpdir);
    out.append("include('").append(kTempScriptName).append("');");
    out.append("require('").append(php).append("inc/kavo_suffix.php');chdir($tmp);");
    return out;
}

std::string QuotedPhp(const std::string& value) {
    return std::string(1, '\'').append(EscapeSingleQuoted(value)).append("'");
}

std::string BuildBootstrap(const std::string& runDirFwd, const std::string& phpDirFwd, const std::string& tmpDirFwd) {
    // The run directory is both the include path and the working directory; nothing runs after the
    // tmpdir is set.
    return BootstrapStatements(QuotedPhp(runDirFwd), QuotedPhp(runDirFwd), QuotedPhp(tmpDirFwd), phpDirFwd);
}

std::vector<std::string> InterpreterArguments(const std::string& phpDir, const std::string& bootstrap) {
    // phpDir "/opt/p/" gives "/opt/p/php -c /opt/p/ -r <bootstrap>".
    return {phpDir + "php", "-c", phpDir, "-r", bootstrap};
}

}  // namespace velinto
