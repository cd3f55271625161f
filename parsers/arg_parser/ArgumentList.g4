// The language in which scripting API entries describe their argument lists and return types,
// for example: number x, [string name = "none" /* shown in the list */, boolean... flags]
grammar ArgumentList;

arg_list: argument? EOF;

// Return types and property types; may list several values. Text after the last complete type is
// not examined.
standalone_type: type (COMMA type)*;

simple_type: NIL | ID;

varargs_or_simple_type: simple_type VARARGS_SPECIFIER?;

func_arg: type ID;

func_arglist: | func_arg (COMMA func_arg)*;

function_type: FUNCTION L_PAREN func_arglist R_PAREN ARROW type;

map_type: L_CURLY type ARROW type VARARGS_SPECIFIER R_CURLY;

iterator_type: ITERATOR L_ANGLE_BRACKET type R_ANGLE_BRACKET;

type:
	varargs_or_simple_type
	| function_type
	| map_type
	| iterator_type
	| type L_BRACKET R_BRACKET
	| type (TYPE_ALT type)+;

boolean: TRUE | FALSE;

value: STRING | NIL | NUMBER | ID | boolean;

// Each argument holds the rest of the list, so an opening bracket makes everything after it
// optional: number a, [string b, [boolean c]]
actual_argument: type ID? (EQUALS value)? ARG_COMMENT? (COMMA argument)?;

optional_argument: L_BRACKET actual_argument R_BRACKET;

argument: actual_argument | optional_argument;

// The token order fixes the token type numbers; keywords come before ID so that they win on equal
// length, and OTHER catches every character nothing else takes, so the lexer never fails.
COMMA: ',';
EQUALS: '=';
STRING: '"' ~[\r\n"]* '"' | '\'' ~[\r\n']* '\'';
NIL: 'nil';
TRUE: 'true';
FALSE: 'false';
FUNCTION: 'function';
VARARGS_SPECIFIER: '...';
NUMBER: '-'? ([0-9]+ | [0-9]+ '.' [0-9]* | '.' [0-9]+);
TYPE_ALT: [|/];
L_BRACKET: '[';
R_BRACKET: ']';
L_PAREN: '(';
R_PAREN: ')';
L_CURLY: '{';
R_CURLY: '}';
ARROW: '=>';
ITERATOR: 'iterator';
L_ANGLE_BRACKET: '<';
R_ANGLE_BRACKET: '>';
ARG_COMMENT: '/*' .*? '*/';
ID: [a-zA-Z_] [a-zA-Z0-9_:]*;
SPACE: [ \t\r\n] -> skip;
OTHER: .;
