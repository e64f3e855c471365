// What the ODBC driver alone costs on a screen's statements: each statement
// of a file (one a line, as bench_screen's KPX_BENCH_SQL=1 prints them) run
// in turn through the driver with nothing of ours in between. Every value
// is bound as text, fetched in arrays of 1,024 rows and copied out, as the
// block reader does; the whole run, connection included, is printed in ms.
//   bench_odbc_floor "CONNECT TEXT" statements.sql
// On PostgreSQL add ;UseDeclareFetch=0 to the connect text: the screens
// read their large results whole (see docs/benchmarks.md).
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr SQLULEN kRows = 1024;
constexpr SQLLEN kWidth = 256;

// Says what failed; false, for the statement's own result.
bool Fail(const char* what) {
    std::fprintf(stderr, "bench_odbc_floor: %s failed\n", what);
    return false;
}

bool Run(SQLHDBC dbc, std::string sql, long& rows, unsigned long& bytes, std::vector<char>& out) {
    while (!sql.empty() && (sql.back() == '\n' || sql.back() == '\r' || sql.back() == ';' || sql.back() == ' '))
        sql.pop_back();
    if (sql.empty()) return true;
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) return Fail("a statement handle");
    bool ok = SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())));
    SQLSMALLINT cols = 0;
    if (ok) SQLNumResultCols(st, &cols);
    if (ok && cols > 0) {
        SQLULEN got = 0;
        SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRows), 0);
        SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &got, 0);
        const size_t n = static_cast<size_t>(cols);
        std::vector<std::vector<char>> values(n, std::vector<char>(kRows * static_cast<size_t>(kWidth)));
        std::vector<std::vector<SQLLEN>> lengths(n, std::vector<SQLLEN>(kRows));
        for (SQLSMALLINT c = 0; c < cols; ++c)
            SQLBindCol(st, SQLUSMALLINT(c + 1), SQL_C_CHAR, values[size_t(c)].data(), kWidth, lengths[size_t(c)].data());
        size_t at = 0;
        SQLRETURN fetched;
        while (SQL_SUCCEEDED(fetched = SQLFetch(st))) {
            for (SQLULEN r = 0; r < got; ++r) {
                ++rows;
                for (SQLSMALLINT c = 0; c < cols; ++c) {
                    const SQLLEN len = std::min(lengths[size_t(c)][r], kWidth - 1);
                    if (len <= 0) continue;
                    if (at + size_t(len) > out.size()) at = 0;
                    std::copy_n(values[size_t(c)].data() + r * size_t(kWidth), size_t(len), out.data() + at);
                    at += size_t(len);
                    bytes += unsigned(len);
                }
            }
        }
        ok = fetched == SQL_NO_DATA;  // not a row short of the end
    }
    if (!ok) Fail(("the statement " + sql.substr(0, 60)).c_str());
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_odbc_floor \"CONNECT TEXT\" statements.sql\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string connect = argv[1];
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        Fail("the connection");
        return 1;
    }
    std::ifstream file(argv[2]);
    if (!file) {
        Fail("reading the statements");
        return 1;
    }
    long rows = 0;
    unsigned long bytes = 0;
    std::vector<char> out(size_t(1) << 20);
    bool ok = true;
    for (std::string line; ok && std::getline(file, line);) ok = Run(dbc, line, rows, bytes, out);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%lld ms rows=%ld bytes=%lu\n", static_cast<long long>(ms.count()), rows, bytes);
    return ok ? 0 : 1;
}
