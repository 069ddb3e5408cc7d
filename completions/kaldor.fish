# fish completion for kaldor: the record file's name first, then C or U,
# then a field number after the mode and after each value, each with its width.
function __kaldor_words
    count (commandline -opc)
end
complete -c kaldor -f
complete -c kaldor -n 'test (__kaldor_words) -eq 1' -F
complete -c kaldor -n 'test (__kaldor_words) -eq 1' -l help -d 'show the summary'
complete -c kaldor -n 'test (__kaldor_words) -eq 1' -l version -d 'show the version'
complete -c kaldor -n 'test (__kaldor_words) -eq 2' -a C -d 'a new record, blank but for the named fields'
complete -c kaldor -n 'test (__kaldor_words) -eq 2' -a U -d 'change the named fields in place'
for field in '1 width 30' '2 width 20' '3 date MM-DD-YY' '4 width 40' '5 width 3' '6 width 4' \
        '7 width 40' '8 width 40' '9 width 20' '10 width 30' '11 width 2' '12 width 10' \
        '13 width 40' '14 width 20' '15 width 4' '16 always F'
    set -l parts (string split -m 1 ' ' $field)
    complete -c kaldor -n 'set -l n (__kaldor_words); test $n -ge 3; and test (math $n % 2) -eq 1' \
        -a $parts[1] -d $parts[2]
end
