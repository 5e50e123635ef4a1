" Checks velto's Vim files in a headless Vim (started by vim_test.py): the file
" type, the filetype plugin, the syntax groups of the shared highlighting cases
" and of the examples, and the quickfix entries that the compiler's
" errorformat makes of velto-check's lines. Writes one line per check to
" $VELTO_RESULT, "FAIL ..." for a failed one, and "done" after the last.

set encoding=utf-8
filetype plugin on
syntax on

let s:results = []

function s:Check(ok, what) abort
  call add(s:results, (a:ok ? 'ok   ' : 'FAIL ') . strtrans(a:what))
endfunction

function s:Equal(got, want, what) abort
  call s:Check(a:got ==# a:want, a:what . (a:got ==# a:want ? '' : ': got ' . string(a:got) . ', want ' . string(a:want)))
endfunction

" The standard group that a velto group stands for, through its links.
let s:roles = {'Comment': 'comment', 'Statement': 'keyword', 'Keyword': 'function', 'Identifier': 'name',
      \ 'Float': 'float', 'Number': 'integer', 'String': 'string', 'Error': 'error', '': 'none'}

function s:Role(line, column) abort
  let name = synIDattr(synID(a:line, a:column, 1), 'name')
  while name =~# '^velto'
    let name = get(hlget(name)[0], 'linksto', '')
  endwhile
  return get(s:roles, name, 'other ' . name)
endfunction

" The roles of the bytes from column `first` to `last` of line 1, one name
" when they all agree.
function s:RolesOf(first, last) abort
  let roles = uniq(map(range(a:first, a:last), {_, column -> s:Role(1, column)}))
  return join(roles, '+')
endfunction

function s:FileType() abort
  execute 'edit ' . fnameescape(tempname() . '.vlq')
  call s:Equal(&filetype, 'velto', 'a .vlq file has the file type velto')
  call s:Equal(&l:commentstring, '# %s', 'commentstring')
  call s:Equal(&l:comments, ':#', 'comments')
  call s:Check(exists('b:undo_ftplugin'), 'the filetype plugin can be undone')
  execute b:undo_ftplugin
  call s:Equal(&l:commentstring, &g:commentstring, 'undoing the filetype plugin restores commentstring')
  bwipeout!
endfunction

function s:Cases(file) abort
  for case in json_decode(join(readfile(a:file), "\n")).cases
    if index(get(case, 'skip', []), 'vim') >= 0
      continue
    endif
    enew!
    setlocal filetype=velto
    call setline(1, case.line)
    let from = 0
    for [piece, role] in case.pieces
      let at = stridx(case.line, piece, from)
      if at < 0
        call s:Check(0, string(case.line) . ': no piece ' . string(piece) . ' after byte ' . from)
        break
      endif
      if role !=# 'any'
        call s:Equal(s:RolesOf(at + 1, at + len(piece)), role, string(case.line) . ' ' . string(piece))
      endif
      let from = at + len(piece)
    endfor
  endfor
endfunction

" Every line of an example is highlighted as what it is, and nothing in it
" as a fault.
function s:Examples(folder) abort
  for file in glob(a:folder . '/*.vlq', 0, 1)
    execute 'edit! ' . fnameescape(file)
    let wrong = []
    for number in range(1, line('$'))
      let line = getline(number)
      let first = match(line, '[^ \t\x0b\x0c\r]')
      if first < 0
        continue
      endif
      let want = line[first] ==# '#' ? 'comment' : 'keyword'
      let roles = map(range(first + 1, len(line)), {_, column -> s:Role(number, column)})
      let kinds = line[first :] =~# '^let ' ? ['float', 'integer'] : line[first :] =~# '^text(' ? ['string'] : []
      if roles[0] !=# want || index(roles, 'error') >= 0 || len(filter(copy(kinds), {_, k -> index(roles, k) < 0}))
        call add(wrong, number . ': ' . join(uniq(copy(roles)), '+'))
      endif
    endfor
    call s:Equal(wrong, [], fnamemodify(file, ':t') . ' highlights every line as what it is')
    bwipeout!
  endfor
endfunction

" Vim hides a script's byte order mark (it sets 'bomb'); velto takes it as
" part of the first line, which is then no statement.
function s:ByteOrderMark() abort
  let file = tempname() . '.vlq'
  call writefile(["\xef\xbb\xbflet a = rin(0, 0, 0)", 'let b = rin(0, 0, 0)'], file, 'b')
  execute 'edit ' . fnameescape(file)
  call s:Equal(&l:bomb, 1, 'Vim reads the byte order mark as such')
  call s:Equal(s:RolesOf(1, len(getline(1))), 'error', 'the first line after a byte order mark')
  call s:Equal(s:Role(2, 1), 'keyword', 'the line after it')
  bwipeout!
  call delete(file)
endfunction

function s:Quickfix() abort
  enew!
  compiler velto
  " :make runs the checker (the build's, first on $PATH) on the file, also
  " on one whose name would pass for an option.
  execute 'cd ' . fnameescape($VELTO_SCRATCH)
  edit -x.vlq
  call setline(1, ['let a = rin(0, 0, 0)', '  bogus'])
  write
  compiler velto
  silent make!
  let found = map(getqflist(), {_, e -> [fnamemodify(bufname(e.bufnr), ':t'), e.lnum, e.col, e.text, e.valid]})
  call s:Equal(found, [['-x.vlq', 2, 3, 'Unknown statement: bogus', 1]], ':make checks a file named -x.vlq')
  bwipeout!
  cd -
  enew!
  compiler velto
  " velto-check's own lines, then one of its messages on standard error.
  let cases = [
        \ ['tour.vlq:3:1: Unknown statement: txet(a, "x")', 'tour.vlq', 3, 1, 'Unknown statement: txet(a, "x")'],
        \ ['a b.vlq:7:20: invalid float: 1e [ValueError]', 'a b.vlq', 7, 20, 'invalid float: 1e [ValueError]'],
        \ ['C:\x\y.vlq:3:1: Undefined variable: a', 'C:\x\y.vlq', 3, 1, 'Undefined variable: a'],
        \ ['C:\my scripts\list.vlq:12:9: value out of range: -1 notin 0 .. 4611686018427387903 [RangeDefect]',
        \  'C:\my scripts\list.vlq', 12, 9, 'value out of range: -1 notin 0 .. 4611686018427387903 [RangeDefect]'],
        \ ['dir:1/s.vlq:2:1: Invalid text() syntax: missing comma', 'dir:1/s.vlq', 2, 1, 'Invalid text() syntax: missing comma'],
        \ ['<stdin>:40:5: Unknown statement: a:9:9: b', '<stdin>', 40, 5, 'Unknown statement: a:9:9: b'],
        \ ['velto-check: cannot open: gone.vlq', '', 0, 0, 'velto-check: cannot open: gone.vlq'],
        \ ]
  " :make reads the buffer's errorformat, which :compiler sets; :cgetexpr
  " reads the global one.
  let &g:errorformat = &l:errorformat
  cgetexpr map(copy(cases), {_, c -> c[0]})
  let entries = getqflist()
  call s:Equal(len(entries), len(cases), 'one quickfix entry per line')
  for [entry, case] in map(range(min([len(entries), len(cases)])), {i -> [entries[i], cases[i]]})
    let got = [entry.bufnr ? bufname(entry.bufnr) : '', entry.lnum, entry.col, entry.text, entry.valid]
    call s:Equal(got, case[1:] + [!empty(case[1])], 'quickfix entry of ' . string(case[0]))
  endfor
endfunction

try
  call s:FileType()
  call s:Cases($VELTO_CASES)
  call s:Examples($VELTO_EXAMPLES)
  call s:ByteOrderMark()
  call s:Quickfix()
  call add(s:results, 'done')
catch
  call s:Check(0, 'error ' . v:exception . ' at ' . v:throwpoint)
endtry
call writefile(s:results, $VELTO_RESULT)
qall!
