" Vim syntax file for velto scripts (.vlq)
"
" velto judges each line after trimming space, tab, vertical tab, form feed
" and carriage return from both ends, so every pattern here allows those five
" bytes around a line and its pieces, and nothing else (Vim's \s knows only
" space and tab). A line that velto would reject is shown as Error: a line
" that is no statement, and the piece of a statement that is at fault.
" Whether a name was stored earlier and whether a depth is in range are left
" to velto-check.

if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

let s:ws = '[ \t\x0b\x0c\r]'
let s:digits = '\d[0-9_]*'
" A float: a sign, then nan or inf in any case, or digits with an optional
" point and fraction (the point alone is a numeral) and an optional exponent.
let s:float = '[+-]\=\%([nN][aA][nN]\|[iI][nN][fF]\|\%(' . s:digits . '\%(\.\%(' . s:digits . '\)\=\)\=\|\.\%(' . s:digits . '\)\=\)\%([eE][+-]\=' . s:digits . '\)\=\)'
let s:integer = '[+-]\=' . s:digits
let s:lineend = s:ws . '*$'
" skipwhite passes over spaces and tabs, but Vim tries the next item before
" it skips too: items that follow it begin with a byte other than a space or
" a tab, after any of the other three trimmed bytes.
let s:gap = '\%([\x0b\x0c\r]' . s:ws . '*\)\='

" Items that start at the same place: the one defined last wins, so the
" catch-all for unknown lines comes first.
exe 'syn match veltoUnknown /^' . s:ws . '*\zs[^ \t\x0b\x0c\r].\{-}\ze' . s:lineend . '/'
exe 'syn match veltoComment /^' . s:ws . '*\zs#.*/ contains=@Spell'

" let NAME = rin(SPACING, EMPHASIS, DEPTH)
exe 'syn match veltoLetNoEquals /^' . s:ws . '*\zslet [^=]\{-}\ze' . s:lineend . '/'
exe 'syn match veltoLetKeyword /^' . s:ws . '*\zslet\ze [^=]*=/ nextgroup=veltoLetName'
syn match veltoLetName contained / [^=]*/ nextgroup=veltoLetEquals,veltoNoExpression
syn match veltoLetEquals contained /=/ skipwhite nextgroup=veltoBadExpression,veltoArgumentCount,veltoRin
" Nothing after the "=": the "=" shows the fault.
exe 'syn match veltoNoExpression contained /=\ze' . s:lineend . '/'
exe 'syn match veltoBadExpression contained /' . s:gap . '[^ \t].\{-}\ze' . s:lineend . '/'
exe 'syn match veltoArgumentCount contained /' . s:gap . 'rin(.*)\ze' . s:lineend . '/'
exe 'syn match veltoRin contained /' . s:gap . 'rin\ze([^,]*,[^,]*,[^,]*)' . s:lineend . '/ nextgroup=veltoRinOpen'
syn match veltoRinOpen contained /(/ skipwhite nextgroup=veltoSpacingBad,veltoSpacingEmpty,veltoSpacing

" The three arguments, each followed by its separator: a numeral of the
" right kind, or anything else up to the separator as Error. An argument
" with nothing in it shows its separator as Error.
for [s:name, s:numeral, s:end, s:next] in [
      \ ['Spacing', s:float, ',', 'Emphasis'],
      \ ['Emphasis', s:float, ',', 'Depth'],
      \ ['Depth', s:integer, ')' . s:lineend, '']]
  let s:nextgroup = empty(s:next) ? '' : ' skipwhite nextgroup=velto' . s:next . 'Bad,velto' . s:next . 'Empty,velto' . s:next
  exe 'syn match velto' . s:name . 'Bad contained /' . s:gap . '[^ \t,][^,]\{-}\ze' . s:ws . '*' . s:end . '/ nextgroup=velto' . s:name . 'End'
  exe 'syn match velto' . s:name . ' contained /' . s:gap . s:numeral . '\ze' . s:ws . '*' . s:end . '/ nextgroup=velto' . s:name . 'End'
  exe 'syn match velto' . s:name . 'End contained /' . s:ws . '*' . s:end[0] . '/' . s:nextgroup
  exe 'syn match velto' . s:name . 'Empty contained /' . s:end[0] . '/' . s:nextgroup
endfor
unlet s:name s:numeral s:end s:next s:nextgroup

" text(NAME, "CONTENT"): the content runs from the first quote after the
" comma to the last quote before the closing parenthesis.
exe 'syn match veltoTextKeyword /^' . s:ws . '*\zstext\ze(.*)' . s:lineend . '/ nextgroup=veltoTextOpen'
exe 'syn match veltoTextNoComma /^' . s:ws . '*\zstext([^,]*)\ze' . s:lineend . '/'
syn match veltoTextOpen contained /(/ nextgroup=veltoTextName
syn match veltoTextName contained /[^,]*/ nextgroup=veltoTextComma,veltoTextEmpty
syn match veltoTextComma contained /,/ skipwhite nextgroup=veltoBadContent,veltoString
exe 'syn match veltoTextEmpty contained /,\ze' . s:ws . '*)' . s:lineend . '/'
exe 'syn match veltoBadContent contained /' . s:gap . '[^ \t].\{-}\ze' . s:ws . '*)' . s:lineend . '/'
exe 'syn match veltoString contained /' . s:gap . '".*"\ze' . s:ws . '*)' . s:lineend . '/'

" A byte order mark is no whitespace to velto: in a script that begins with
" one, the first line is no statement. Vim hides the mark (it sets 'bomb'
" and leaves the mark out of the line), so that line is shown as a fault
" here; defined last, this wins over every item that starts with it.
if &l:bomb
  syn match veltoUnknown /\%1l.\+/
endif

hi def link veltoComment Comment
hi def link veltoLetKeyword Statement
hi def link veltoTextKeyword Statement
hi def link veltoRin Keyword
hi def link veltoLetName Identifier
hi def link veltoTextName Identifier
hi def link veltoLetEquals Operator
hi def link veltoSpacing Float
hi def link veltoEmphasis Float
hi def link veltoDepth Number
hi def link veltoString String

hi def link veltoError Error
hi def link veltoUnknown veltoError
hi def link veltoLetNoEquals veltoError
hi def link veltoNoExpression veltoError
hi def link veltoBadExpression veltoError
hi def link veltoArgumentCount veltoError
hi def link veltoSpacingBad veltoError
hi def link veltoSpacingEmpty veltoError
hi def link veltoEmphasisBad veltoError
hi def link veltoEmphasisEmpty veltoError
hi def link veltoDepthBad veltoError
hi def link veltoDepthEmpty veltoError
hi def link veltoTextNoComma veltoError
hi def link veltoTextEmpty veltoError
hi def link veltoBadContent veltoError

let b:current_syntax = "velto"

let &cpo = s:cpo_save
unlet s:cpo_save
