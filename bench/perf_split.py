#!/usr/bin/env python3
# Where a screen's time goes: the samples of `perf script` output taken
# while "Consultar" ran, sorted by the first frame (from the leaf up) that
# names a part of the work, then the leaves most sampled.
#   KPX_BENCH_ENGINE=sqlite KPX_BENCH_ROUNDS=1 perf record -F 1999 --call-graph dwarf,16384 \
#       build/bin/bench_screen 1214 500 demo500.db
#   perf script -F comm,ip,sym,dso --comm bench_screen > p.txt
#   bench/perf_split.py p.txt [leaves]
import collections
import re
import sys

rules = [
  ('row names', re.compile(r'\bkpx::RowNames::|WriteLaterNames|\bkpx::NameList::|RowNames::Later::Cell')),
  ('engine (sqlite3_step)', re.compile(r'sqlite3_step|sqlite3VdbeExec')),
  ('widths', re.compile(r'widenTo|CellWidths|FillWidths')),
  ('grid cells', re.compile(r'\bkpx::FlexCellStore::|\bkpx::FlexGrid::')),
  ('driver/manager', re.compile(r'libsqlite3odbc|libodbc|SQLFetch|SQLGetData|SQLExec|sqlite3_column|sqlite3_prepare')),
  ('data layer', re.compile(r'\bkpx::BlockReader::|\bkpx::Recordset::|Currency::parse')),
]
inside = collections.Counter(); leaf = collections.Counter(); total = 0; outside = 0
cur = []
def flush():
    global total, outside
    if not cur: return
    stack = '\n'.join(cur)
    if 'consultar' not in stack:
        outside += 1; return
    total += 1
    frames = cur  # leaf first
    b = None
    for f in frames:
        fn = re.sub(r'^[0-9a-f]+ ', '', f)
        for name, rx in rules:
            if rx.search(fn.split('(')[0]) or (name == 'driver/manager' and rx.search(fn)): b = name; break
        if b: break
    if not b: b = 'screen work / other'
    inside[b] += 1
    m = re.search(r'\s[0-9a-f]+ (.*)$', frames[0]); leaf[(b, m.group(1)[:110] if m else frames[0])] += 1
for line in open(sys.argv[1]):
    if not line.startswith('\t') and not line.startswith(' '):
        flush(); cur = []; continue
    s = line.strip()
    if s: cur.append(s)
flush()
print('samples in Consultar', total, 'outside', outside)
for k, v in inside.most_common(): print('%5.1f%%  %s' % (100.0*v/total, k))
print()
for (b, s), v in leaf.most_common(int(sys.argv[2]) if len(sys.argv) > 2 else 40):
    print('%5.1f%% [%s] %s' % (100.0*v/total, b, s))
