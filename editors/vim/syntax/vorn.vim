" Vim syntax file for vorn programs (*.vn).
" The language has no keywords and no comments: names, the Prelude's single capital letters,
" numbers, text literals in square brackets (which nest), one-character operators and the two
" binders, the backslash of a function and the wing of a binding.

if exists("b:current_syntax")
  finish
endif

syntax case match
" A text literal can span many lines and looks like any other bracket from inside, so always
" colour from the top of the file; programs are small.
syntax sync fromstart

" Names are runs of a..z and _; every capital letter is a Prelude combinator on its own (BKK is
" three of them), and a run of digits is a number even right after a name (a2 is a applied to 2).
syntax match vornName       /[_a-z]\+/
syntax match vornPrelude    /[A-Z]/
syntax match vornNumber     /[0-9]\+/

" The 222 builtin names (builtins/builtin_list.h), as whole names only: not inside a longer name.
" Defined before the bound names and definitions below, which take their place where a name is
" bound or defined (a parameter called time is no call of the builtin).
syntax match vornBuiltin    /\%([_a-z]\)\@<!\%(econnaborted\|freeaddrinfo\|gai_strerror\|closesocket\|ewouldblock\|getaddrinfo\|gethostname\|getnameinfo\|getpeername\|sock_stream\|strncasecmp\|ai_passive\|eopnotsupp\|setsockopt\|strcasecmp\|af_unspec\|eoverflow\|inet_ntop\|inet_pton\|localtime\|nextafter\|addrinfo\|clearerr\|closedir\|difftime\|enotsock\|rand_max\|recvfrom\|shutdown\|strerror\|strftime\|strtok_r\|asctime\|connect\|fgetpos\|fsetpos\|getchar\|isalnum\|isalpha\|isascii\|isblank\|isdigit\|isgraph\|islower\|isprint\|ispunct\|isspace\|isupper\|memmove\|opendir\|putchar\|readdir\|realloc\|strncat\|strncmp\|strncpy\|strnlen\|strpbrk\|strrchr\|strtoul\|tmpfile\|toascii\|tolower\|toupper\|accept\|assert\|calloc\|dirent\|eacces\|efault\|einval\|emfile\|enfile\|enodev\|enomem\|fclose\|fd_set\|fdopen\|ferror\|fflush\|fileno\|fwrite\|getenv\|gmtime\|listen\|malloc\|memchr\|memcmp\|memcpy\|memset\|mktime\|perror\|remove\|rename\|rewind\|sendto\|setbuf\|socket\|stderr\|stdout\|strcat\|strchr\|strcmp\|strcpy\|strdup\|strlen\|strspn\|strstr\|strtod\|strtok\|strtol\|system\|time_t\|tmpnam\|ungetc\|abort\|bzero\|ctime\|ebadf\|eintr\|enxio\|errno\|fgetc\|fgets\|floor\|fopen\|fputc\|fputs\|fread\|frexp\|fseek\|ftell\|htonl\|htons\|hypot\|ldexp\|ntohl\|ntohs\|raise\|srand\|write\|acos\|asin\|atan\|atof\|atoi\|atol\|bind\|buck\|ceil\|cent\|cmpr\|copy\|cork\|cosh\|dash\|diff\|erfc\|exit\|fabs\|feof\|fmod\|free\|getc\|gets\|gett\|getu\|getv\|getw\|getx\|gety\|getz\|gteq\|init\|into\|labs\|leaf\|leak\|left\|less\|lisp\|load\|look\|lord\|lots\|modf\|mult\|over\|plus\|powa\|putc\|puts\|rand\|rank\|raws\|read\|real\|recv\|rght\|rows\|same\|send\|sett\|setu\|setw\|setx\|sinh\|sqrt\|tanh\|tern\|time\|type\|wave\|abs\|cos\|eio\|erf\|exp\|log\|pow\|sin\|tan\)\%([_a-z]\)\@!/

" A name right before a backslash is bound there: a parameter or a lambda's variable. At the start
" of a line it is the name of the definition that the line opens (name\..., or name()\...).
syntax match vornBound      /[_a-z]\+\ze\\/
syntax match vornDefinition /^[_a-z]\+\ze\%(()\)\?\\/

syntax match vornOperator   /[;?&|=<>#@+:.*\/%'^~!"$`-]/
syntax match vornBinder     /[\\{}]/
syntax match vornDelimiter  /[(),]/

" Inside a text only square brackets count, and they nest: [a [b] c] is one text. [p], [q] and
" [r] stand for a line feed, [ and ] when the text becomes bytes.
syntax region vornText      matchgroup=vornText start=/\[/ end=/\]/ contains=vornText,vornTextEscape
syntax match vornTextEscape /\[[pqr]\]/ contained

highlight default link vornBuiltin    Function
highlight default link vornPrelude    Type
highlight default link vornNumber     Number
highlight default link vornBound      Identifier
highlight default link vornDefinition Function
highlight default link vornOperator   Operator
highlight default link vornBinder     Statement
highlight default link vornDelimiter  Delimiter
highlight default link vornText       String
highlight default link vornTextEscape SpecialChar

let b:current_syntax = "vorn"
